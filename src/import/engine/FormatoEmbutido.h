#pragma once
// The built-in layouts (376/447, 218, 251 and semicolon; LayoutLeitura.h) on the reading engine: the file loaded
// as lines (a large file of plain ASCII sends its text from its bytes at once), passes 2 and 3's dry run over
// stretches of the lines on several threads (AnaliseTrechos.h), pass 4's conversions, over chunks of the lines on
// those threads once the dry run is done, beside the rest of pass 3 into the rows of the copy, each value in its column's text (a text longer than its column stops the reading at its line and
// column, before anything is written).

#include "import/engine/FormatoLeitura.h"
#include "import/readers/LayoutLeitura.h"

#include <atomic>
#include <future>
#include <memory>

namespace zorla {

// The items of a file as the rows of the copy without their three keys: each row's columns, each led by a tab,
// the row ended by a line feed; the values as the server writes them in its own text format.
struct ItensConvertidos : ItensLeitura {
    QByteArray corpo;
    std::vector<qsizetype> fins;  // where each row ends in corpo
};

class FormatoEmbutido : public FormatoLeitura {
public:
    using Fabrica = std::function<std::unique_ptr<LayoutLeitura>(const QStringList& linhas)>;

    // `envioAntecipado`: the bytes from which a file of plain ASCII sends its text as soon as they are read.
    FormatoEmbutido(Fabrica fabrica, qsizetype envioAntecipado);
    ~FormatoEmbutido() override;

    const RegrasFormato& Regras() const override { return regras_; }
    RegraLinha RegraDaLinha() const override;
    qsizetype Carrega(const std::shared_ptr<const ArquivoAberto>& arquivo, PassoLeitura& passo,
                      qint64& carregados) override;
    void Estrutura(PassoLeitura& passo) override;
    qsizetype Registros() const override { return linhas_.size(); }
    PartesTexto PartesDoTexto(qsizetype parte) override;
    ColetaConteudo Coleta(PassoLeitura& passo) override;
    void Emite(RespostasTabela& respostas, PassoLeitura& passo) override;
    const ItensLeitura& Itens(PassoLeitura& passo) override;
    QString SqlCopia() const override;
    void LinhaCopia(QByteArray& dados, size_t i, QByteArrayView sequencial) const override;
    QString LugarDaLinha(int linha, const QString& coluna) const override;
    void Solta() override;
    void Encerra() override;

private:
    Fabrica fabrica_;
    qsizetype envioAntecipado_;
    const QStringList nenhuma_;
    std::unique_ptr<LayoutLeitura> regrasLayout_;  // over no lines: its texts and its rule of a line
    RegrasFormato regras_;
    QStringList linhas_;
    std::unique_ptr<LayoutLeitura> layout_;
    // Pass 4's conversions, beside the rest of pass 3; `desiste_` ends them between chunks.
    std::atomic<bool> desiste_{false};
    std::future<ItensConvertidos> conversao_;
    ItensConvertidos itens_;
};

}  // namespace zorla
