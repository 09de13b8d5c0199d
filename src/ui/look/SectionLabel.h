#pragma once
#include <QLabel>

namespace zumbly {

// A small caption above a group: upper-cased, tracked, muted, with room
// above it.
class SectionLabel final : public QLabel {
    Q_OBJECT
public:
    // The text is upper-cased by Unicode's rules, not a locale's (ß becomes SS).
    explicit SectionLabel(const QString& text, QWidget* parent = nullptr);
};

} // namespace zumbly
