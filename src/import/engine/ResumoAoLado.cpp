/*
 * Giver and worker share the queue under one mutex and one condition variable, while the digesting
 * itself runs outside the lock.
 */
#include "import/engine/ResumoAoLado.h"

namespace zorla {

ResumoAoLado::~ResumoAoLado()
{
    {
        const std::lock_guard<std::mutex> trava(m_);
        // Seen only between blocks: a digest already running finishes before the join returns.
        fim_ = true;
        fila_.clear();
    }
    cv_.notify_all();
    if (fio_.joinable())
        fio_.join();
}

void ResumoAoLado::adiciona(const QByteArray& bloco)
{
    if (bloco.isEmpty())
        return;
    {
        std::unique_lock<std::mutex> trava(m_);
        // With two queued and one being digested, up to three blocks are held.
        cv_.wait(trava, [this] { return fila_.size() < kPendentes; });
        fila_.push_back(bloco);
    }
    cv_.notify_all();
    // fio_ is touched without the lock, so blocks must come from one thread.
    if (!fio_.joinable())
        fio_ = std::thread([this] { trabalha(); });
}

QByteArray ResumoAoLado::resultado()
{
    std::unique_lock<std::mutex> trava(m_);
    cv_.wait(trava, [this] { return fila_.empty() && !ocupado_; });
    return resumo_.result();
}

void ResumoAoLado::trabalha()
{
    std::unique_lock<std::mutex> trava(m_);
    for (;;) {
        cv_.wait(trava, [this] { return fim_ || !fila_.empty(); });
        if (fim_)
            return;
        QByteArray bloco = std::move(fila_.front());
        fila_.pop_front();
        // Set under the pop's lock, or resultado() could miss this block.
        ocupado_ = true;
        trava.unlock();
        cv_.notify_all();  // room in the queue
        resumo_.addData(bloco);
        bloco = QByteArray();  // let go before the giver is told
        trava.lock();
        ocupado_ = false;
        cv_.notify_all();
    }
}

}  // namespace zorla
