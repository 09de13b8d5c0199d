#include "store/PetName.h"

namespace zumbly::PetName {

QString isolated(const QString& name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

} // namespace zumbly::PetName
