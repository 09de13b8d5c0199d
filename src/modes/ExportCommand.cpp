/*
 * Runs the asset export with Qt's log silenced and turns the outcome into an exit code: 0, or 1
 * after one error line.
 */
#include "modes/ExportCommand.h"

#include "modes/AssetExporter.h"
#include "modes/StandardError.h"

#include <exception>
#include <string>

namespace zumbly::ExportCommand {

int run(const QString& dir)
{
    StandardError::silenceQtLog();
    try {
        AssetExporter::exportTo(dir);
        return 0;
    } catch (const std::exception& e) {
        StandardError::write(std::string("export failed: ") + e.what() + "\n");
        return 1;
    }
}

} // namespace zumbly::ExportCommand
