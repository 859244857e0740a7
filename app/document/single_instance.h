// One running copy per user: the first copy listens on a local socket in
// the user's runtime folder (only that user may reach it); a later start
// with a file hands the path to it and ends, a later start without one runs
// a window of its own and leaves the first copy's socket alone.  The
// message is the path as UTF-8, ended by a newline.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The socket of this user's copy: a path in the user's runtime folder
    // ($WB_INSTANCE_NAME names another).
    static QString DefaultName();
    // Hands the path to a running copy; true when one took it.
    static bool SendToRunning(const QString& name, const QString& path, int timeoutMs = 1000);
    // Starts listening, for this user alone.  A socket a copy that died
    // left behind is removed; one a running copy answers on stays its own,
    // and false is returned.
    bool Listen(const QString& name);

signals:
    void openRequested(const QString& path);

private:
    QLocalServer* m_server;
};
