#pragma once
// The built-in fixed-width layout of 376 or 447 characters ("Brevanto ERP", files ".TXT"), without the
// database: the structural rule, the content checks in their order, the tare check, the slaughter block with
// its three integration lookups, and the item columns. The engine (engine/MotorLeitura.h) runs it between its
// lookups and its storing; the fuzz target runs it alone.
//
// The layout is data: the required fields (position, width, zeros text, position text, message) in check
// order, and the item columns (position, width, conversion, when they apply). The 218, 251 and semicolon
// layouts (LeituraEmbutida.h) run on the same engine, each with a table of its own.
//
//   structure  fewer than 191 characters: the row "1 a 206" and a stop; more than 447: the row "1 a 447"
//              and on, but more than kMaximoCaracteresLinha a stop of its own (LinhaLonga); only a line of
//              exactly 447 carries the slaughter block (377 to 447).
//   contents   the eight required fields; the box already imported (182 a 206); the product mapping
//              (37 a 48); the tare check; on a 447 line the nine slaughter fields and the lookups of the
//              supplier (434 a 447), species (390 a 398) and age (400 a 408), each only when its untrimmed
//              key differs from the last one looked up.
//   items      the N3 fields times 0,001; pallet columns only when CampoInformado says so, their tares
//              without implied decimals; the slaughter columns on 447 lines.

#include "import/readers/LayoutLeitura.h"


namespace zorla {

// A required field: informed when its trimmed text is not empty and differs from the zeros text (no zeros
// text: any text that is not blank).
struct CampoObrigatorio {
    int posicao;
    int largura;
    const char16_t* zeros;  // nullptr: only blanks are missing
    const char16_t* posicaoTexto;
    const char16_t* mensagem;
};

// How a column's text becomes its value.
enum class Conversao {
    Texto,       // trimmed text
    Numero,      // number, as written
    Milesimos,   // number with three implied decimals
    Data,        // DDMMYYYY
};

// When a column is written.
enum class Aplica {
    Sempre,
    Abate,        // lines that carry the slaughter block
    Pallet,       // when CampoInformado says the pallet id is informed
    TaraPallet,   // with the pallet id and when CampoInformado says the tare itself is informed
};

struct ColunaFixa {
    enum class Tipo { Numero, Texto, Data } tipo;
    int coluna;  // ColunaNumero, ColunaTexto or ColunaData by tipo
    int posicao;
    int largura;
    Conversao conversao;
    Aplica aplica;
    const char16_t* zeros;  // the zeros text CampoInformado compares for Pallet and TaraPallet
};

class Leitura447 : public LayoutLeitura {
public:
    // The lines stay the caller's and must outlive the reading.
    explicit Leitura447(const QStringList& linhas)
        : LayoutLeitura(linhas, {QStringLiteral(".TXT"), QStringLiteral("1 a 447")})
    {
    }

    static constexpr int kMinimo = 191;
    static constexpr int kMaximo = 447;

    std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, int numero,
                                                const GravaInconsistencia& grava) const override;

    static const std::vector<CampoObrigatorio>& Obrigatorios();
    static const std::vector<CampoObrigatorio>& ObrigatoriosAbate();
    static const std::vector<ColunaFixa>& Colunas();

protected:
    // Stops at a tare that does not convert, and at a species or age that does not when it is looked up.
    bool ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo& memoria, RespostasConsulta& respostas,
                       const GravaInconsistencia& grava, ConversorLinha& converte) const override;
    // The integration lookups' last keys are those of the last line of 447 characters before `indice`.
    void MemoriaAntes(qsizetype indice, MemoriaConteudo& memoria) const override;
    // Items without the product's key.
    bool ItemLinha(qsizetype indice, int numero, ConversorLinha& converte, ItemImportado& item) const override;
};

}  // namespace zorla
