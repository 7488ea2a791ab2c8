#include "import/readers/AnaliseTrechos.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace zorla {

namespace {

// Runs `trabalho(k, inicio, fim)` for every stretch k of `tamanho` lines on threads of its own, the stretches
// handed out in line order; the caller takes them in that order with Espera. A stretch whose work returns
// true (a stop), or throws, ends the handing out after it. The destructor stops the handing out and waits.
class Trechos {
public:
    using Trabalho = std::function<bool(size_t k, qsizetype inicio, qsizetype fim)>;

    Trechos(qsizetype total, qsizetype tamanho, Trabalho trabalho)
        : total_(total), tamanho_(std::max<qsizetype>(1, tamanho)), trabalho_(std::move(trabalho))
    {
        quantos_ = size_t((total_ + tamanho_ - 1) / tamanho_);
        feitos_.assign(quantos_, false);
        erros_.resize(quantos_);
        limite_ = quantos_;
        const size_t n = std::min<size_t>(size_t(LinhasExecucaoAnalise()), quantos_);
        try {
            for (size_t t = 0; t < n; ++t)
                linhas_.emplace_back([this] { executa(); });
        } catch (...) {
            encerra();
            throw;
        }
    }
    ~Trechos() { encerra(); }
    Trechos(const Trechos&) = delete;
    Trechos& operator=(const Trechos&) = delete;

    size_t quantos() const { return quantos_; }
    qsizetype inicio(size_t k) const { return qsizetype(k) * tamanho_; }
    qsizetype fim(size_t k) const { return std::min(total_, inicio(k) + tamanho_); }

    // Waits for stretch k (never one after a stop taken) and throws what its work threw.
    void Espera(size_t k)
    {
        std::unique_lock trava(mutex_);
        pronto_.wait(trava, [&] { return feitos_[k]; });
        if (erros_[k])
            std::rethrow_exception(erros_[k]);
    }

private:
    void executa()
    {
        for (;;) {
            const size_t k = proximo_.fetch_add(1);
            if (k >= limite_.load())
                return;
            std::exception_ptr erro;
            bool para = false;
            try {
                para = trabalho_(k, inicio(k), fim(k));
            } catch (...) {
                erro = std::current_exception();
                para = true;
            }
            if (para) {
                size_t atual = limite_.load();
                while (k + 1 < atual && !limite_.compare_exchange_weak(atual, k + 1)) {
                }
            }
            {
                const std::lock_guard trava(mutex_);
                erros_[k] = erro;
                feitos_[k] = true;
            }
            pronto_.notify_all();
        }
    }

    void encerra()
    {
        limite_ = 0;
        for (std::thread& t : linhas_)
            t.join();
        linhas_.clear();
    }

    const qsizetype total_;
    const qsizetype tamanho_;
    const Trabalho trabalho_;
    size_t quantos_ = 0;
    std::atomic<size_t> proximo_{0};
    std::atomic<size_t> limite_{0};  // the stretches from here on are not started
    std::mutex mutex_;
    std::condition_variable pronto_;
    std::vector<char> feitos_;
    std::vector<std::exception_ptr> erros_;
    std::vector<std::thread> linhas_;
};

// The lists `lista` of the stretches' gatherings, in order, as one list with each key (`chave` of an item) only
// where it first comes: the keys split by their hash among the threads, each thread going through the
// stretches in order for its share. `repetidas`, when given, receives for each stretch which of its items
// were left out as met before (nothing for a single stretch, whose list is taken as it stands).
template <typename Lista, typename Chave>
Lista semRepetidas(const std::vector<ColetaChaves*>& coletas, Lista ColetaChaves::*lista, const Chave& chave,
                   std::vector<std::vector<char>>* repetidas = nullptr)
{
    if (coletas.size() == 1)
        return std::move(coletas.front()->*lista);
    std::vector<std::vector<char>> repetida(coletas.size());
    size_t total = 0;
    for (size_t k = 0; k < coletas.size(); ++k) {
        repetida[k].assign(size_t((coletas[k]->*lista).size()), 0);
        total += repetida[k].size();
    }
    const size_t partes = total < 4096 ? 1 : size_t(LinhasExecucaoAnalise());
    {
        Trechos execucao(qsizetype(partes), 1, [&](size_t parte, qsizetype, qsizetype) {
            QSet<QString> vistas;
            vistas.reserve(qsizetype(total / partes + total / partes / 4 + 16));
            for (size_t k = 0; k < coletas.size(); ++k) {
                const Lista& l = coletas[k]->*lista;
                for (qsizetype i = 0; i < qsizetype(l.size()); ++i) {
                    const QString& c = chave(l[i]);
                    // The share from the hash's high bits: the set's buckets take its low ones.
                    if (((quint64(qHash(c)) * 0x9E3779B97F4A7C15ull) >> 40) % partes != parte)
                        continue;
                    const qsizetype antes = vistas.size();
                    vistas.insert(c);
                    if (vistas.size() == antes)
                        repetida[k][size_t(i)] = 1;
                }
            }
            return false;
        });
        for (size_t p = 0; p < partes; ++p)
            execucao.Espera(p);
    }
    Lista r;
    r.reserve(qsizetype(total));
    for (size_t k = 0; k < coletas.size(); ++k) {
        const Lista& l = coletas[k]->*lista;
        for (qsizetype i = 0; i < qsizetype(l.size()); ++i)
            if (!repetida[k][size_t(i)])
                r.push_back(l[i]);
    }
    if (repetidas)
        *repetidas = std::move(repetida);
    return r;
}

// The boxes of the stretches' gatherings as one: each box with the line it first stands on in the file, and every
// later line of a box met before (within a stretch, or in a stretch before it) as a repetition naming that line, in
// line order.
void juntaCaixas(const std::vector<ColetaChaves*>& coletas, ColetaChaves& r)
{
    const auto propria = [](const QString& k) -> const QString& { return k; };
    if (coletas.size() == 1) {
        ColetaChaves& unica = *coletas.front();
        r.caixas = std::move(unica.caixas);
        r.linhasCaixas = std::move(unica.linhasCaixas);
        r.repetidas = std::move(unica.repetidas);
        return;
    }
    std::vector<std::vector<char>> deOutro;
    r.caixas = semRepetidas(coletas, &ColetaChaves::caixas, propria, &deOutro);
    r.linhasCaixas.reserve(size_t(r.caixas.size()));
    for (size_t k = 0; k < coletas.size(); ++k) {
        const ColetaChaves& c = *coletas[k];
        for (size_t i = 0; i < c.linhasCaixas.size(); ++i) {
            if (deOutro[k][i])
                r.repetidas.push_back({c.caixas[qsizetype(i)], -1, c.linhasCaixas[i]});
            else
                r.linhasCaixas.push_back(c.linhasCaixas[i]);
        }
        r.repetidas.insert(r.repetidas.end(), c.repetidas.begin(), c.repetidas.end());
    }
    if (r.repetidas.empty())
        return;
    // Rare: each repetition named by the line its box first stands on in the whole file.
    QHash<QString, int> primeiras;
    for (const CaixaRepetida& p : r.repetidas)
        primeiras.insert(p.caixa, -1);
    for (qsizetype i = 0; i < r.caixas.size(); ++i)
        if (const auto it = primeiras.find(r.caixas[i]); it != primeiras.end())
            it.value() = r.linhasCaixas[size_t(i)];
    for (CaixaRepetida& p : r.repetidas)
        p.primeira = primeiras.value(p.caixa);
    std::stable_sort(r.repetidas.begin(), r.repetidas.end(),
                     [](const CaixaRepetida& a, const CaixaRepetida& b) { return a.linha < b.linha; });
}

}  // namespace

int LinhasExecucaoAnalise()
{
    return int(std::clamp<unsigned>(LinhasExecucaoLeitura(), 1, kMaximoLinhasExecucao));
}

std::optional<ParadaLeitura> EstruturaPorTrechos(const LayoutLeitura& layout, qsizetype linhas, qsizetype tamanho,
                                                 const GravaInconsistencia& grava,
                                                 const std::function<void(qsizetype)>& avanca)
{
    if (!layout.PorTrechos())
        return layout.Estrutura(grava, [&avanca] { avanca(1); });

    struct Trecho {
        std::vector<Inconsistencia> linhas;
        std::optional<ParadaLeitura> parada;
    };
    std::vector<Trecho> trechos(size_t((linhas + std::max<qsizetype>(1, tamanho) - 1) / std::max<qsizetype>(1, tamanho)));
    Trechos execucao(linhas, tamanho, [&](size_t k, qsizetype inicio, qsizetype fim) {
        Trecho& t = trechos[k];
        t.parada = layout.EstruturaTrecho([&t](const Inconsistencia& i) { t.linhas.push_back(i); }, inicio, fim);
        return t.parada.has_value();
    });
    for (size_t k = 0; k < execucao.quantos(); ++k) {
        execucao.Espera(k);
        Trecho& t = trechos[k];
        for (const Inconsistencia& i : t.linhas)
            grava(i);
        if (t.parada) {
            // The lines before the stop's own were passed.
            avanca(qsizetype(t.parada->linha - layout.PrimeiraLinha()) - execucao.inicio(k));
            return t.parada;
        }
        avanca(execucao.fim(k) - execucao.inicio(k));
        t = {};
    }
    return std::nullopt;
}

void PorTrechos(qsizetype total, qsizetype tamanho, const std::function<bool(size_t, qsizetype, qsizetype)>& trabalho,
                const std::function<void(size_t)>& junta)
{
    const qsizetype passo = std::max<qsizetype>(1, tamanho);
    // Whether each stretch's work stopped: no stretch after the first that did is joined.
    std::vector<char> parou(size_t((std::max<qsizetype>(0, total) + passo - 1) / passo), 0);
    Trechos execucao(std::max<qsizetype>(0, total), passo, [&](size_t k, qsizetype inicio, qsizetype fim) {
        const bool para = trabalho(k, inicio, fim);
        parou[k] = para;
        return para;
    });
    for (size_t k = 0; k < execucao.quantos(); ++k) {
        execucao.Espera(k);
        junta(k);
        if (parou[k])
            return;
    }
}

ColetaConteudo ColetaPorTrechos(const LayoutLeitura& layout, const QStringList& linhas, qsizetype tamanho)
{
    ColetaConteudo r;
    // A key holding a NUL, or a character nobody sees, makes the layout write its row: that row, at the key's
    // positions.
    const auto nuloDaChave = [](std::vector<Inconsistencia>& nulos) {
        return [&nulos](const Inconsistencia& i) {
            if (ContemNulo(i.conteudo))
                nulos.push_back(InconsistenciaNulo(i.linha, i.posicao, i.conteudo));
            else if (CaracterInvisivel(i.conteudo) >= 0)
                nulos.push_back(InconsistenciaInvisivel(i.linha, i.posicao, i.conteudo));
        };
    };
    // The first NUL of each line: (line's index, character's index).
    std::vector<std::pair<qsizetype, qsizetype>> nulosLinha;
    const auto procuraNulos = [&linhas](qsizetype inicio, qsizetype fim, auto& achados) {
        for (qsizetype i = inicio; i < fim; ++i)
            if (const qsizetype onde = linhas[i].indexOf(QChar(u'\0')); onde >= 0)
                achados.emplace_back(i, onde);
    };

    if (!layout.PorTrechos()) {
        layout.Conteudo(r.chaves, nuloDaChave(r.nulos), {});
        procuraNulos(0, linhas.size(), nulosLinha);
    } else {
        struct Trecho {
            ColetaChaves chaves;
            std::vector<Inconsistencia> nulos;
            bool parou = false;
            bool correu = false;
            std::vector<std::pair<qsizetype, qsizetype>> nulosLinha;
        };
        const qsizetype passo = std::max<qsizetype>(1, tamanho);
        std::vector<Trecho> trechos(size_t((linhas.size() + passo - 1) / passo));
        // The first stretch whose dry run stopped, as far as the threads know: the ones after it need only the
        // NUL scan (the whole pass would not have reached them).
        std::atomic<size_t> parada{trechos.size()};
        Trechos execucao(linhas.size(), passo, [&](size_t k, qsizetype inicio, qsizetype fim) {
            Trecho& t = trechos[k];
            if (k <= parada.load()) {
                t.correu = true;
                t.chaves.Reserva(fim - inicio);
                t.parou = layout.ConteudoTrecho(t.chaves, nuloDaChave(t.nulos), inicio, fim).has_value();
                if (t.parou) {
                    size_t atual = parada.load();
                    while (k < atual && !parada.compare_exchange_weak(atual, k)) {
                    }
                }
            }
            procuraNulos(inicio, fim, t.nulosLinha);
            return false;
        });
        // The stretches the dry run reached, their NUL rows and the NULs of every line, in line order.
        size_t alcance = 0;
        bool parou = false;
        for (size_t k = 0; k < execucao.quantos(); ++k) {
            execucao.Espera(k);
            Trecho& t = trechos[k];
            if (!parou) {
                Q_ASSERT(t.correu);
                alcance = k + 1;
                r.nulos.insert(r.nulos.end(), std::make_move_iterator(t.nulos.begin()),
                               std::make_move_iterator(t.nulos.end()));
                parou = t.parou;
            }
            nulosLinha.insert(nulosLinha.end(), t.nulosLinha.begin(), t.nulosLinha.end());
            t.nulosLinha = {};
        }
        // Each key once, where it first comes.
        std::vector<ColetaChaves*> coletas;
        for (size_t k = 0; k < alcance; ++k)
            coletas.push_back(&trechos[k].chaves);
        const auto propria = [](const QString& k) -> const QString& { return k; };
        const auto par = [](const std::pair<QString, double>& p) { return RespostasTabela::ChavePar(p.first, p.second); };
        juntaCaixas(coletas, r.chaves);
        r.chaves.codigos = semRepetidas(coletas, &ColetaChaves::codigos, propria);
        r.chaves.cnpjs = semRepetidas(coletas, &ColetaChaves::cnpjs, propria);
        r.chaves.especies = semRepetidas(coletas, &ColetaChaves::especies, par);
        r.chaves.idades = semRepetidas(coletas, &ColetaChaves::idades, par);
    }

    // Any other NUL: the file's text cannot be stored; its first on each line is named by its character.
    for (const auto& [indice, onde] : nulosLinha) {
        const int numero = int(indice) + layout.PrimeiraLinha();
        if (std::none_of(r.nulos.begin(), r.nulos.end(), [numero](const Inconsistencia& n) { return n.linha == numero; }))
            r.nulos.push_back(InconsistenciaNulo(numero, QString::number(onde + 1), QString()));
    }
    std::stable_sort(r.nulos.begin(), r.nulos.end(),
                     [](const Inconsistencia& a, const Inconsistencia& b) { return a.linha < b.linha; });
    return r;
}

}  // namespace zorla
