#pragma once
// The user layouts on the reading engine (MotorLeitura.h): comma (format T, ".TXT") and semicolon (P ".TXT",
// E ".CSV"), fixed width (F, ".TXT") and JSON (J, ".JSON"). The four differ only in how a line becomes its
// fields (ProximoValor): the next delimited field (ProximoCampo), the next fixed-width field (ProximoCampoFixo),
// or the object's pair of the field's place (LeituraJSON.h); and in their structural rule. What they share:
//
//   - the field list (Q_CamposLayout) is read once, before the transaction; it fixes J, the delimiters a
//     line needs (the list's row count minus 1), the pairs a JSON object needs (the row count), the fields'
//     order, kinds, masks and widths, and the item columns;
//   - structure, lines from 0: no delimiter, fewer than J, more than J; each the row " <text> " and a box
//     with the text, then the stop. A fixed-width line that ends before a field that goes into an item column
//     is a stop of its own. The JSON reader parses the file (LeituraJSON.h; a text that does not parse or is
//     not an array of objects fails), then refuses the first object, numbered from 1, whose pair count is not
//     the list's;
//   - a layout leading two fields to one item column is refused before the content pass; the JSON reader
//     first refuses a field listed twice with its own box;
//   - contents: each field's value converted by its kind (ConverteCampo; the fixed-width reader makes its
//     "REAL" values itself), cut to 60 characters (70 for JSON; by character, never inside one) and checked. An
//     empty field (a number or a date of blanks as well) is not informed, never "0": its column stays empty and
//     its check, where it has one, writes its "não informado" row.
//     A failure while a line is handled stops the reading with the line-failure text, which names the line and
//     the layout field; the JSON reader lets the failure's own text through, naming the object and field;
//   - every value is also checked, while the file is read, against the item column it goes into, so that the
//     copy cannot refuse it: a NUL anywhere (in a field, one the layout drops included, or outside every
//     field), a text that is no date for a date column (a date as dd/mm/yyyy or yyyy-mm-dd is taken), a text
//     that is no number or one beyond what numeric holds for a numeric column, a number whose digits do not
//     fit a text column, a number with more digits before its point than its mask holds (DigitosInteirosMascara:
//     9999.99 holds at most 9999.99; a mask of no digit, as many as its characters or the value's as written,
//     whichever is more: "1e308" under "XXX" is refused), a box number longer than its width (never cut: a key
//     that changed would collide) and a box number or product code holding a character nobody can tell apart
//     (CaracterInvisivel).
//     Each is a row of the inconsistency list naming its line (or object) and field;
//   - the box rule looks at the supplier's imports only; any row refuses the file with "Existem
//     inconsistências no arquivo." CR "Processamento Cancelado !";
//   - the storing writes only the columns the layout carries (the fixed-width reader leaves UNIDADE_MEDIDA
//     out), SEQUENCIAL_PRODUTO from the product mapping (0 without a product column). The JSON reader's file
//     row takes the header's layout; its file's text is not held through the contents but read again for the
//     storing, and a file changed since is refused.
//
// The item rows are held as the COPY text of their values, each in its column's type, in one buffer.

#include "import/engine/FormatoLeitura.h"
#include "import/layouts/CamposLayout.h"
#include "import/readers/ValorCampo.h"
#include "platform/db/Query.h"

#include <memory>

namespace zorla {

class FormatoUsuario : public FormatoLeitura {
public:
    enum class Formato { Virgula, PontoVirgula, Fixo, JSON };

    // `camposLayout`: the query of the field list (SqlCamposLayout), closed when the reading ends.
    FormatoUsuario(Formato formato, int idLayout, db::Query& camposLayout);
    ~FormatoUsuario() override;

    const RegrasFormato& Regras() const override { return regras_; }
    void Prepara() override;
    void Encerra() override;
    RegraLinha RegraDaLinha() const override;
    qsizetype Carrega(const std::shared_ptr<const ArquivoAberto>& arquivo, PassoLeitura& passo,
                      qint64& carregados) override;
    void Estrutura(PassoLeitura& passo) override;
    qsizetype Registros() const override;
    PartesTexto PartesDoTexto(qsizetype parte) override;
    ColetaConteudo Coleta(PassoLeitura& passo) override;
    void RecusaDaConsulta(const std::exception& e, ConsultaChave consulta, const QStringList& valores,
                          PassoLeitura& passo) override;
    void Emite(RespostasTabela& respostas, PassoLeitura& passo) override;
    const ItensLeitura& Itens(PassoLeitura& passo) override;
    bool Conferido() override;
    QString SqlCopia() const override;
    void LinhaCopia(QByteArray& dados, size_t i, QByteArrayView sequencial) const override;
    QString LugarDaLinha(int linha, const QString& coluna) const override;

private:
    struct Leitura;  // one reading's state (FormatoUsuario.cpp)
    struct Valor;    // one value as its column takes it

    [[nodiscard]] std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, bool longa, int i,
                                                              const GravaInconsistencia& grava) const;
    qsizetype CarregaJSON(PassoLeitura& passo);
    qsizetype CarregaLinhas(qint64& carregados);
    void EstruturaJSON(PassoLeitura& passo);
    void ColunasDosCampos(PassoLeitura& passo);
    void LeRegistro(size_t r);
    void ProximoValor(size_t r, size_t k, const QString& linha, const LinhaFixa& linhaFixa, int& posicao,
                      bool linhaComNulo);
    void GuardaValor(int i, int c, const std::optional<ValorConvertido>& convertido, int& produtoDaLinha);
    void ValorData(int c, const ValorConvertido& convertido, Valor& v) const;
    void ValorNumero(int c, const ValorConvertido& convertido, Valor& v) const;
    void ValorTexto(int i, int c, const ValorConvertido& convertido, Valor& v);
    void Falta(int linha, const QString& campo, const QString& valor, const QString& erro);
    QString TextoFalhaLinha(int linha, const QString& campo, const QString& texto) const;
    void ChavesDaColeta(ColetaChaves& chaves) const;

    const Formato formato_;
    const int idLayout_;
    const bool fixo_;
    const bool json_;
    const QChar delimitador_;
    const int largura_;  // the width a text is cut to
    db::Query& camposLayout_;
    RegrasFormato regras_;
    std::unique_ptr<Leitura> l_;
};

}  // namespace zorla
