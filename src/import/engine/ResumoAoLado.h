#pragma once
// The digest (MD5) of bytes given block by block, computed on a thread of its own while the giver goes on: a
// file read piece by piece and parsed, or sent, does not wait for its digest between the pieces. The digest is
// the one QCryptographicHash makes of the same bytes in the same order, whatever the blocks.

#include <QByteArray>
#include <QCryptographicHash>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zorla {

class ResumoAoLado {
public:
    ResumoAoLado() = default;
    // Any block still waiting is left undigested: the thread is stopped and joined.
    ~ResumoAoLado();
    ResumoAoLado(const ResumoAoLado&) = delete;
    ResumoAoLado& operator=(const ResumoAoLado&) = delete;

    // The block's bytes after those given before. The block is shared, not copied (a giver that changes its
    // own copy afterwards detaches from it). Waits while kPendentes blocks are still undigested, so the
    // bytes held for the digest stay bounded however fast the blocks come.
    void adiciona(const QByteArray& bloco);
    // The digest of every byte given so far (waits for the blocks still undigested).
    QByteArray resultado();

    static constexpr size_t kPendentes = 2;

private:
    void trabalha();

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<QByteArray> fila_;
    bool ocupado_ = false;  // a block taken from the queue and not yet digested
    bool fim_ = false;
    QCryptographicHash resumo_{QCryptographicHash::Md5};
    std::thread fio_;  // started with the first block that is not empty
};

}  // namespace zorla
