#pragma once
// A built-in layout's checks and conversions over the lines of one file (Leitura447, Leitura218, Leitura251,
// LeituraCSV), without the database. The passes over the lines live here, once; a layout states only its
// fields and its line rule:
//
//   EstruturaLinha  pass 2 on one line (its rows and its stop);
//   ConteudoLinha   pass 3 on one line, with the lookups answered by RespostasConsulta;
//   ItemLinha       pass 4's conversion of one line into its item row;
//
// and the texts that name it (extension, positions, the number its rows give the first line). The passes
// run over the whole file (Estrutura, Conteudo, Itens) or over a stretch of its lines (EstruturaTrecho,
// ConteudoTrecho), so that the engine runs them on several threads (AnaliseTrechos.h): a stretch's rows and
// stop, taken in line order, are exactly the whole pass's.
//
// A value that does not convert stops the pass at its line (ConversorLinha), the message naming the line as
// the layout's rows number it and the field's position text.

#include "import/readers/LeituraArquivo.h"

#include <functional>
#include <optional>
#include <vector>

namespace zorla {

// Whether a trimmed field is informed: not empty and other than the zeros text (nullptr: any text is). Inline:
// every required field of every line asks it.
inline bool Informado(QStringView aparado, const char16_t* zeros)
{
    if (aparado.isEmpty())
        return false;
    if (!zeros)
        return true;
    // Compared unit by unit with the zeros text, which ends at its NUL: not measured first on every line.
    qsizetype i = 0;
    for (; i < aparado.size(); ++i)
        if (zeros[i] == 0 || zeros[i] != aparado[i].unicode())
            return true;
    return zeros[i] != 0;
}
// "<posicao> a <posicao + largura - 1>": a fixed-width field's position text.
QString PosicaoDe(int posicao, int largura);

// The values of one line; a text that does not convert sets `parada` (the conversion's message, the line, the
// field's position text made only then) and gives nothing. A number of a fixed-width field holds at most as many
// digits before its decimal separator as the field has characters (an exponent can write more: "1e99" in six):
// past them it does not convert. A field of no fixed width (the semicolon layout's) has no mask to bound it.
struct ConversorLinha {
    int linha;
    std::optional<ParadaLeitura>& parada;

    // A decimal number, trimmed first, at the field named `posicaoTexto` (of no fixed width) or at the positions
    // given. Digits only, the usual field, are read here; any other text by the full readers.
    std::optional<double> numero(QStringView texto, const QString& posicaoTexto)
    {
        const QStringView aparado = Apara(texto);
        if (const std::optional<double> digitos = NumeroDeDigitos(aparado))
            return digitos;
        return numeroEscrito(aparado, posicaoTexto);
    }
    std::optional<double> numero(QStringView texto, int posicao, int largura)
    {
        const QStringView aparado = Apara(texto);
        if (const std::optional<double> digitos = NumeroDeDigitos(aparado))
            return digitos;
        return numeroEscrito(aparado, posicao, largura);
    }
    // A whole number, trimmed first.
    std::optional<double> inteiro(QStringView texto, const QString& posicaoTexto);
    // A DDMMYYYY date.
    std::optional<QDate> data(QStringView texto, const QString& posicaoTexto);
    std::optional<QDate> data(QStringView texto, int posicao, int largura);
    // A date of a delimited field, whose message quotes the field as the file writes it (trimmed) rather than
    // the DD/MM/YYYY text cut from it.
    std::optional<QDate> dataDelimitada(QStringView texto, const QString& posicaoTexto);

private:
    std::optional<double> numeroEscrito(QStringView aparado, const QString& posicaoTexto);
    std::optional<double> numeroEscrito(QStringView aparado, int posicao, int largura);
};

// What pass 3 carries from one line to the next: the keys of the lookups a layout runs only when their key
// changed (the 447 layout's integration lookups), by their place.
struct MemoriaConteudo {
    std::array<std::optional<QString>, 3> chaves;
};

// The texts that name a layout in its rows and its boxes.
struct TextosLayout {
    QString extensao;          // the extension its files must have, as ExtensaoArquivo gives it (".TXT")
    QString posicaoEstrutura;  // the position text of its structural rows
    QString posicaoProduto = QStringLiteral("37 a 48");  // the product's row when pass 4 finds a code no longer mapped
    int primeiraLinha = 1;     // the number its rows give the file's first line
    QString posicaoCaixa = QStringLiteral("182 a 206");  // the position text of the box number's rows
};

class LayoutLeitura {
public:
    // Without lines: a layout that runs its own whole passes; its passes by stretches find nothing.
    LayoutLeitura() = default;
    // Over the file's lines, which stay the caller's and must outlive the layout.
    LayoutLeitura(const QStringList& linhas, TextosLayout textos) : textos_(std::move(textos)), linhas_(&linhas) {}
    virtual ~LayoutLeitura() = default;

    virtual QString Extensao() const { return textos_.extensao; }
    virtual QString PosicaoEstrutura() const { return textos_.posicaoEstrutura; }
    virtual QString PosicaoProduto() const { return textos_.posicaoProduto; }
    virtual QString PosicaoCaixa() const { return textos_.posicaoCaixa; }
    virtual int PrimeiraLinha() const { return textos_.primeiraLinha; }

    // Pass 2 on one line, numbered as the layout's rows number it: its rows, and its stop. Needs none of the
    // layout's lines: the reading runs it over the file read piece by piece before it loads the file.
    [[nodiscard]] virtual std::optional<ParadaLeitura> EstruturaLinha(QStringView linha, int numero,
                                                                      const GravaInconsistencia& grava) const = 0;
    // The stop of a line of more than kMaximoCaracteresLinha characters, whatever its text: its row at the
    // position the layout's structural rows name.
    [[nodiscard]] std::optional<ParadaLeitura> LinhaLonga(int numero, const GravaInconsistencia& grava) const;

    // Pass 2, the structure. A stop ends the pass at its line, its row written; `avanca` is called once a line.
    [[nodiscard]] virtual std::optional<ParadaLeitura> Estrutura(const GravaInconsistencia& grava,
                                                                 const std::function<void()>& avanca = {}) const;
    // Pass 3, the contents, with the lookups answered by `respostas`. Stops only at a value that does not
    // convert.
    [[nodiscard]] virtual std::optional<ParadaLeitura> Conteudo(RespostasConsulta& respostas,
                                                                const GravaInconsistencia& grava,
                                                                const std::function<void()>& avanca = {}) const;
    // Pass 4's conversions of the lines [inicio, fim) (0-based; fim -1: to the end) into `itens`, one per
    // line; stops at the first value that does not convert, the items before it kept.
    [[nodiscard]] virtual std::optional<ParadaLeitura> Itens(std::vector<ItemImportado>& itens, qsizetype inicio = 0,
                                                             qsizetype fim = -1) const;

    // Whether passes 2 and 3 may run over stretches of lines apart (EstruturaTrecho, ConteudoTrecho): a layout
    // over the file's lines.
    bool PorTrechos() const { return linhas_ != nullptr; }
    // Pass 2 over the lines [inicio, fim) (0-based) alone: its rows and its stop there, no progress.
    [[nodiscard]] std::optional<ParadaLeitura> EstruturaTrecho(const GravaInconsistencia& grava, qsizetype inicio,
                                                               qsizetype fim) const;
    // Pass 3 over the lines [inicio, fim) alone, as the whole pass runs them there: what the checks carry from
    // line to line is taken from the lines before `inicio`. No progress.
    [[nodiscard]] std::optional<ParadaLeitura> ConteudoTrecho(RespostasConsulta& respostas,
                                                              const GravaInconsistencia& grava, qsizetype inicio,
                                                              qsizetype fim) const;

protected:
    // Pass 3 on the line `indice` (numbered `numero`): its rows to `grava`; false stops the pass with what
    // `converte` left.
    virtual bool ConteudoLinha(qsizetype indice, int numero, MemoriaConteudo& memoria, RespostasConsulta& respostas,
                               const GravaInconsistencia& grava, ConversorLinha& converte) const;
    // What pass 3 carries into the line `indice` from the lines before it.
    virtual void MemoriaAntes(qsizetype indice, MemoriaConteudo& memoria) const {}
    // Pass 4 on the line `indice`: its item; false stops the conversions with what `converte` left.
    virtual bool ItemLinha(qsizetype indice, int numero, ConversorLinha& converte, ItemImportado& item) const;

    // The file's lines (none without them).
    const QStringList& linhas() const
    {
        static const QStringList nenhuma;
        return linhas_ ? *linhas_ : nenhuma;
    }
    // A structural stop at the line `numero`: its row (at `posicao`, `texto` its message) written, `texto` its box.
    static ParadaLeitura ParaEstrutura(int numero, const QString& posicao, const QString& texto,
                                       const GravaInconsistencia& grava);

private:
    std::optional<ParadaLeitura> estrutura(const GravaInconsistencia& grava, const std::function<void()>& avanca,
                                           qsizetype inicio, qsizetype fim) const;
    std::optional<ParadaLeitura> conteudo(RespostasConsulta& respostas, const GravaInconsistencia& grava,
                                          const std::function<void()>& avanca, qsizetype inicio, qsizetype fim) const;

    TextosLayout textos_;
    const QStringList* linhas_ = nullptr;
};

}  // namespace zorla
