// Installing a staged update when the application quits.
#include "kit/update/Updater.h"

#include <QCoreApplication>
#include <QProcess>

namespace quorix {

// Data arrive only as positional parameters: $1 the process to wait for,
// $2 the staged bundle, $3 the installed bundle, $4 "1" to relaunch. Every
// move uses -T so a leftover folder at the target cannot swallow the app.
QString Updater::installScript()
{
    return QStringLiteral(R"sh(pid=$1; src=$2; dest=$3; relaunch=$4
case $dest in /*.app) ;; *) exit 0 ;; esac
case $src in /*.app) ;; *) exit 0 ;; esac
n=0
while kill -0 "$pid" 2>/dev/null && [ "$n" -lt 600 ]; do sleep 0.1; n=$((n + 1)); done
old="$dest.quorix-old"
rm -rf -- "$old"
if mv -T -- "$dest" "$old"; then
  if cp -a -T -- "$src" "$dest"; then
    rm -rf -- "$old"
  else
    rm -rf -- "$dest"
    mv -T -- "$old" "$dest"
  fi
fi
rm -rf -- "$(dirname -- "$src")"
if [ "$relaunch" = 1 ]; then
  for exe in "$dest"/bin/*; do
    if [ -f "$exe" ] && [ -x "$exe" ]; then "$exe" </dev/null >/dev/null 2>&1 & break; fi
  done
fi
exit 0
)sh");
}

void Updater::installOnQuit()
{
    if (phase_.kind != Phase::Kind::Ready || !stagedApp_ || !canInstallInPlace())
        return;
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), installScript(), QStringLiteral("quorix-update"),
                          QString::number(processId_), *stagedApp_, bundle_->path(),
                          relaunchAfterInstall_ ? QStringLiteral("1") : QStringLiteral("0")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached(); // a failure leaves the old version; the next run checks again
}

void Updater::installAndRelaunch()
{
    relaunchAfterInstall_ = true;
    QCoreApplication::quit();
}

} // namespace quorix
