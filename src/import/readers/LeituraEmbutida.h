#pragma once
// The three other built-in layouts, on the base of the 447 layout (LayoutLeitura.h) and, like it, without
// the database: each a table of its required fields in check order plus the few rules that are its own.
//
//   Leitura218  "TXT - 218 Posições", ".TXT", lines from 1. At least 218 characters (no upper limit). The
//               weight comparison "Peso Liquido maior que o Peso Bruto" (the gross taken whenever its
//               trimmed text is not empty, zeros included). Items: SEQUENCIA_PESAGEM the line number,
//               QUANTIDADE 1, TARA_INTERNA 0, both other tares the gross less the net, SERIE and
//               NUMERO_DOCUMENTO those of the import context, whatever the file holds.
//   Leitura251  "TXT - 251 Posições", ".TXT", lines from 1. Exactly 251 characters once trimmed at both ends
//               (too short and too long are two stops of their own). The box looked up and stored without
//               its leading zeros, shown with them. The tare check: packaging and box tare when either is
//               informed, else the net, else the row "Soma de Tara Embalagem com Tara Total ficando
//               zerada", after the lookups of box and product. QUANTIDADE, like the weights, with three
//               implied decimals ("012" is 0,012).
//   LeituraCSV  "CSV", ".CSV", lines from 0. Exactly nine ";" (no quoting): none, fewer and more are three
//               stops, each a row at position "Padrão". Fields cut by RetornaCampoCSV, an empty one empty;
//               labels as positions; numbers as written, with the workstation's decimal separator; the two
//               tares converted (and, when they sum to 0, the gross and the net) with no row of their own,
//               after the lookups of box and product.
//
// A value that does not convert stops the reading with the conversion's message, the line and the field's
// position text (in the semicolon layout, its label). The message counts the lines from 1 in every layout
// (the semicolon layout's rows count from 0), and a date of the semicolon layout is quoted as the file
// writes it.

#include "import/readers/LayoutLeitura.h"

#include <array>

namespace zorla {

// A required field of a built-in layout, in check order: informed when its trimmed text is not empty and
// differs from the zeros text (no zeros text: any text that is not blank). `papel` marks the box and the
// product, whose informed values are looked up once every field of the table is checked (the box first), or
// stands for a rule of the layout's own at that place in the table.
struct CampoEmbutido {
    enum class Papel { Simples, Caixa, Produto, Regra };
    int posicao;  // 1-based character, or the field's index (0 to 9) in the semicolon layout
    int largura;
    const char16_t* zeros;
    const char16_t* posicaoTexto;
    const char16_t* mensagem;
    Papel papel = Papel::Simples;
};

// Field index + 1 (index 0 to 9; any other index gives field 1) of a line cut at ";" by
// RetornaCampoDelimitado: nothing quoted, an empty field empty, field 10 the rest of the line.
QString RetornaCampoCSV(int indice, const QString& linha);
// The ten fields RetornaCampoCSV gives for indices 0 to 9, in one pass, as views of the line.
void SeparaCamposCSV(QStringView linha, std::array<QStringView, 10>& campos);

class Leitura218 : public LayoutLeitura {
public:
    // The lines stay the caller's and must outlive the reading; the series and the document number are the
    // import context's.
    Leitura218(const QStringList& linhas, double serie, double documento)
        : LayoutLeitura(linhas, {QStringLiteral(".TXT"), QStringLiteral("1 a 218"), QStringLiteral("48 a 52"), 1,
                                 QStringLiteral("5 a 14")}),
          serie_(serie), documento_(documento)
    {
    }

    static constexpr int kMinimo = 218;

    std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, int numero,
                                                const GravaInconsistencia& grava) const override;

    static const std::vector<CampoEmbutido>& Obrigatorios();

protected:
    // Stops at a weight that is not a whole number.
    bool ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo& memoria, RespostasConsulta& respostas,
                       const GravaInconsistencia& grava, ConversorLinha& converte) const override;
    bool ItemLinha(qsizetype indice, int numero, ConversorLinha& converte, ItemImportado& item) const override;

private:
    double serie_;
    double documento_;
};

class Leitura251 : public LayoutLeitura {
public:
    explicit Leitura251(const QStringList& linhas)
        : LayoutLeitura(linhas, {QStringLiteral(".TXT"), QStringLiteral("1 a 251"), QStringLiteral("34 a 45"), 1,
                                 QStringLiteral("179 a 203")})
    {
    }

    static constexpr int kTamanho = 251;

    std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, int numero,
                                                const GravaInconsistencia& grava) const override;

    static const std::vector<CampoEmbutido>& Obrigatorios();

protected:
    // Stops at a tare (or the net standing in for it) that does not convert.
    bool ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo& memoria, RespostasConsulta& respostas,
                       const GravaInconsistencia& grava, ConversorLinha& converte) const override;
    bool ItemLinha(qsizetype indice, int numero, ConversorLinha& converte, ItemImportado& item) const override;
};

class LeituraCSV : public LayoutLeitura {
public:
    // Lines from 0.
    explicit LeituraCSV(const QStringList& linhas)
        : LayoutLeitura(linhas, {QStringLiteral(".CSV"), QStringLiteral("Padrão"), QStringLiteral("Código Produto"), 0,
                                 QStringLiteral("Número Caixa")})
    {
    }

    static constexpr int kDelimitadores = 9;

    std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, int numero,
                                                const GravaInconsistencia& grava) const override;

    static const std::vector<CampoEmbutido>& Obrigatorios();

protected:
    // Stops at a tare (or, when they sum to 0, the gross or the net) that is not a number.
    bool ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo& memoria, RespostasConsulta& respostas,
                       const GravaInconsistencia& grava, ConversorLinha& converte) const override;
    bool ItemLinha(qsizetype indice, int numero, ConversorLinha& converte, ItemImportado& item) const override;
};

}  // namespace zorla
