/*
 * Hooks Qt's process-wide message handler and picks out one category's text. The handler is a
 * plain function with no object argument, so it finds the live object through a static pointer;
 * that pointer, the saved handler and the collected lines are all guarded by one mutex.
 */
#pragma once
// What the library writes to one of its logging categories while the object lives ("zorla.db", ...), from any
// thread; every message still reaches the handler installed before.
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <mutex>

namespace zorla::test {

// One object at a time: there is a single static pointer, and the destructor clears it.
class RegistroLog {
public:
    explicit RegistroLog(const char* categoria) : categoria_(categoria)
    {
        std::lock_guard<std::mutex> trava(mutex());
        // Set under the lock before the handler goes in: a message from another thread that
        // arrives now waits in anota until anterior_ is stored too.
        atual() = this;
        anterior_ = qInstallMessageHandler(&RegistroLog::anota);
    }
    ~RegistroLog()
    {
        std::lock_guard<std::mutex> trava(mutex());
        qInstallMessageHandler(anterior_);
        atual() = nullptr;
    }
    RegistroLog(const RegistroLog&) = delete;
    RegistroLog& operator=(const RegistroLog&) = delete;

    QStringList linhas() const
    {
        std::lock_guard<std::mutex> trava(mutex());
        return linhas_;
    }
    QString texto() const { return linhas().join(u'\n'); }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static RegistroLog*& atual()
    {
        static RegistroLog* r = nullptr;
        return r;
    }
    static void anota(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem)
    {
        QtMessageHandler anterior = nullptr;
        {
            std::lock_guard<std::mutex> trava(mutex());
            RegistroLog* r = atual();
            if (!r)
                return;
            // Compared by content and in full, so "zorla.db" does not take messages of
            // "zorla.db.sql".
            if (contexto.category && qstrcmp(contexto.category, r->categoria_) == 0)
                r->linhas_ << mensagem;
            // Copied out so that the earlier handler runs after the lock is released; std::mutex
            // is not recursive, and a handler that logged again would otherwise block itself.
            anterior = r->anterior_;
        }
        if (anterior)
            anterior(tipo, contexto, mensagem);
    }

    // Only the pointer is kept, so the text must outlive the object, as a string literal does.
    const char* categoria_;
    QtMessageHandler anterior_ = nullptr;
    QStringList linhas_;
};

}  // namespace zorla::test
