#pragma once
// One interactive Zumbly per user. The first instance listens on a local
// socket; a later launch asks it to show its main window and then leaves.
#include <QObject>
#include <QString>

class QLocalServer;

namespace zumbly {

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket path: in the user's runtime folder, else a per-user name in
    // the temporary folder.
    static QString defaultName();

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // What a later launch asks of the running instance: a launch by the user
    // shows its main window; one at login leaves it as it is.
    enum class Ask { Reopen, Nothing };
    // True when this process is now the one instance (it listens from here
    // on); false when a running instance was found (and asked as told).
    bool claim(Ask ask = Ask::Reopen);

signals:
    // A later launch asked this instance to show its main window.
    void reopenRequested();

private:
    void accept();

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace zumbly
