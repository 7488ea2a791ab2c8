#pragma once
// The capture folder of the test print server (tools/printserver): every job sent to one of its queues lands
// there as <queue>-<job>.prn. Tests that print take the CTest resource lock "label_printers", empty the folder
// first and wait for the jobs they sent.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace zorla::test {

class LabelCapture {
public:
    // Empty when the test print server is not running.
    static QString folder() { return qEnvironmentVariable("ZORLA_LABEL_CAPTURE"); }

    // Removes every captured job.
    static void clear()
    {
        QDir dir(folder());
        for (const QString& f : dir.entryList(QDir::Files))
            dir.remove(f);
    }

    // The captured jobs' file names in job order, once there are at least `count` (or after a few seconds).
    static QStringList jobs(int count)
    {
        QElapsedTimer t;
        t.start();
        QStringList names;
        for (;;) {
            names = QDir(folder()).entryList({QStringLiteral("*.prn")}, QDir::Files);
            if (names.size() >= count || t.elapsed() > 10000)
                break;
            QThread::msleep(20);
        }
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return jobId(a) < jobId(b); });
        return names;
    }

    static QByteArray read(const QString& name)
    {
        QFile f(QDir(folder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The queue a captured job went to.
    static QString queueOf(const QString& name) { return name.left(name.lastIndexOf(u'-')); }

private:
    static int jobId(const QString& name)
    {
        const qsizetype dash = name.lastIndexOf(u'-');
        return name.mid(dash + 1, name.size() - dash - 1 - 4).toInt();
    }
};

}  // namespace zorla::test
