#pragma once
// The checks of a built-in layout that need no server, run over stretches of the file's lines on several
// threads: the structure (pass 2), then the dry run of the contents that gathers the lookups' keys with the
// NUL scan. Each stretch's rows, stop and keys are kept apart and taken in line order on the calling thread,
// so that what it hands on (the rows written, their order, the stop, the keys and their order) is exactly
// what one pass over the whole file gives. The layout's passes by stretch (LayoutLeitura::EstruturaTrecho,
// ConteudoTrecho) touch no widget and no QObject; only the calling thread writes rows and tells the progress.
//
// A stretch is `tamanho` lines; the threads are LinhasExecucaoAnalise(): the processors' count (half of it while
// a file's text is being sent), at most kMaximoLinhasExecucao, at least one. A failure on a thread is thrown
// on the calling thread once, where its stretch comes in line order; the stretches after a stop (or a
// failure) are not started, and leaving by any path waits for the threads.

#include "import/readers/LayoutLeitura.h"

#include <functional>
#include <optional>
#include <vector>

namespace zorla {

constexpr int kMaximoLinhasExecucao = 8;

// The threads the checks run on: LinhasExecucaoLeitura(), within 1 and kMaximoLinhasExecucao.
int LinhasExecucaoAnalise();

// Pass 2: the rows to `grava` in line order up to the first stop's own, which is returned; `avanca(n)` is told
// the lines each stretch passed as it is taken.
[[nodiscard]] std::optional<ParadaLeitura> EstruturaPorTrechos(const LayoutLeitura& layout, qsizetype linhas, qsizetype tamanho,
                                                 const GravaInconsistencia& grava,
                                                 const std::function<void(qsizetype)>& avanca);

// What pass 3's dry run and the NUL scan found.
struct ColetaConteudo {
    // The keys, each once, in the order first needed, up to the dry run's stop; the boxes with the line each first
    // stands on, and the boxes met again (ColetaChaves::repetidas) in line order, each naming that line.
    ColetaChaves chaves;
    // The NUL rows in line order: a key holding one, at its field's positions (up to the dry run's stop), and
    // the first NUL of any other line of the file, at its character.
    std::vector<Inconsistencia> nulos;
};

// The dry run of pass 3 over the lines and the NUL scan of every line, as one pass gives them.
ColetaConteudo ColetaPorTrechos(const LayoutLeitura& layout, const QStringList& linhas, qsizetype tamanho);

// Any work over the stretches of `tamanho` of `total` lines: `trabalho(k, inicio, fim)` on the checks' threads, and
// `junta(k)` on the calling thread for each stretch in line order as soon as its work is done. A stretch whose work
// returns true (a stop) is the last one joined and the last one started after it may be; what a work or a join
// throws is thrown here, the threads waited for.
void PorTrechos(qsizetype total, qsizetype tamanho, const std::function<bool(size_t k, qsizetype inicio, qsizetype fim)>& trabalho,
                const std::function<void(size_t k)>& junta);

}  // namespace zorla
