#pragma once
// Stands in for the browser: QDesktopServices hands it the links opened
// (QDesktopServices::setUrlHandler(scheme, &recorder, "open")).
#include <QList>
#include <QObject>
#include <QUrl>

namespace zumbly::testing {

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace zumbly::testing
