#pragma once
// What every supplier-file reader shares without the database: the file's lines, the fixed-position
// slices of a line, the field helpers, and the values a reading hands from its checks to its storing.
//
// A reading runs in three stages. Parse and emit (this folder's Leitura* units) need Qt Core and the
// formats only; the lookups between them and the storing after them are the engine's (engine/MotorLeitura.h).
// The lookups are answered through RespostasConsulta, so that the emit stage sees only values.
//
// Positions count characters: a character outside the Basic Multilingual Plane (a surrogate pair in
// UTF-16) is one position and is never cut in half.

#include <QDate>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zorla {

// ---- The file's text ----

// The lines of a text, split at CRLF, LF and a lone CR. A final terminator starts no new line; an empty text
// has no line.
QStringList SeparaLinhas(const QString& texto);
// The file's bytes, as fmt::readFileBytes reads them (opened once, refused when no regular file, its message when
// the file cannot be opened or read); a large file is read in parts side by side.
QByteArray BytesDoArquivo(const QString& caminho);
// A supplier file opened once, for every reading of its bytes: they all go through the same descriptor, so
// that the file a reading checks is the one it stores (a name given to another file meanwhile, or a FIFO
// swapped in, is not followed). Opening never waits (a FIFO's opening would wait for a writer); anything but
// a regular file is refused at once, saying what it is, and so is a file above `maximo` bytes, naming its
// size, before a byte is read. Refusals throw Error.
class ArquivoAberto {
public:
    ArquivoAberto(const QString& caminho, qint64 maximo);
    ~ArquivoAberto();
    ArquivoAberto(const ArquivoAberto&) = delete;
    ArquivoAberto& operator=(const ArquivoAberto&) = delete;

    const QString& caminho() const { return caminho_; }
    // The size found at the opening.
    qint64 tamanho() const { return tamanho_; }
    // Every byte from the start as BytesDoArquivo reads them: bytes added since the opening included.
    QByteArray bytes() const;
    // Up to `quantos` bytes from `posicao` (fewer at the end); a read error throws Error, and so does a file grown
    // past the size limit since the opening (bytes() as well): no reading holds more of it than the limit.
    QByteArray le(qint64 posicao, qsizetype quantos) const;
    // The bytes read through the descriptor so far, by bytes() and le() (from any thread).
    qint64 lidos() const { return lidos_.load(std::memory_order_relaxed); }

private:
    QString caminho_;
    int descritor_ = -1;
    qint64 tamanho_ = 0;
    qint64 maximo_ = 0;
    mutable std::atomic<qint64> lidos_{0};
};
// Why the path cannot be read as a supplier file, without opening it: empty when it can, else "not found"
// (an empty text in `naoEncontrado`), what it is when it is no regular file, or its size above `maximo`.
QString RecusaDoCaminho(const QString& caminho, qint64 maximo, const QString& naoEncontrado);
// A size as the clerk reads it, in the largest unit it reaches: "2,0 GB (2.147.483.648 bytes)", "2,7 KB (2.730
// bytes)", "512 bytes".
QString TextoTamanho(qint64 bytes);
// The first line (from 0) of bytes that are not valid UTF-8 but hold valid UTF-8 sequences of several bytes
// (a file saved in two encodings, whose Windows-1252 reading would turn the UTF-8 letters into others): the
// first line whose bytes are not UTF-8. Nothing for bytes that are UTF-8, or Windows-1252 throughout (no
// sequence of several bytes that is UTF-8), or after a byte-order mark.
std::optional<qsizetype> LinhaForaDoUtf8(QByteArrayView bytes);
// The refusal of such a file, naming the line as the layout numbers it.
QString TextoForaDoUtf8(qsizetype linha);
// The lines of a file's bytes: SeparaLinhas of their text (fmt::decodeText), split straight from the bytes
// when they are plain ASCII, the usual case, so a large file is not copied once more as a whole.
QStringList LinhasDoArquivo(const QByteArray& bytes);
// The threads a reading's own work on its file (its lines, its checks) is spread over: the processors' count,
// within 1 and 8; half of that, at least one, while a ProcessadoresDivididos lives in this process.
unsigned LinhasExecucaoLeitura();
// While it lives, the readings' work on their files is spread over half the processors, the rest left to a
// file's text as it goes to the server: to the sending's thread, and to the server's storing of the text where
// the server runs on the same machine. With the checks on every processor beside that storing, about half of the
// readings of a file of 100,000 lines took 500 to 1,000 ms longer; on half of them the checks take 30 to 50 ms
// longer, which the storing of the text outlasts. Two readings may hold one each at once.
class ProcessadoresDivididos {
public:
    ProcessadoresDivididos();
    ~ProcessadoresDivididos();
    ProcessadoresDivididos(const ProcessadoresDivididos&) = delete;
    ProcessadoresDivididos& operator=(const ProcessadoresDivididos&) = delete;
};
// Whether the bytes are plain ASCII: their lines are then split from them as they stand.
bool BytesAscii(QByteArrayView bytes);
// Each line followed by CR and LF: the text a reading stores.
QString JuntaLinhasCrLf(const QStringList& linhas);
// The same text in UTF-8, built without the whole text in between.
QByteArray JuntaLinhasCrLfUtf8(const QStringList& linhas);
// A text in UTF-8 as the lines SeparaLinhas finds in it, each followed by CR and LF: the same bytes as
// JuntaLinhasCrLfUtf8(SeparaLinhas(text)), made without the lines.
QByteArray JuntaLinhasCrLfUtf8(QByteArrayView texto);
// The same, made in the text's own buffer (moved from its end): a large file is not held twice.
void TerminaLinhasCrLfUtf8(QByteArray& texto);
// How many lines SeparaLinhas finds in a text in UTF-8.
qsizetype ContaLinhasUtf8(QByteArrayView texto);
// The file's name without its folder.
QString NomeArquivo(const QString& caminho);
// From the last dot of the file's name (never of a folder), dot included, upper-cased by the ASCII table:
// ".TXT"; empty when the name has no dot.
QString ExtensaoArquivo(const QString& caminho);

// The most characters a line of a line-by-line layout may have: far beyond any line of a supplier's file (the
// built-in layouts' longest has 447), so that a file that is not one (a whole file with no line break, an image
// named .TXT) is refused at that line, its checks never holding more than this of it (LinhasEmPartes).
inline constexpr qsizetype kMaximoCaracteresLinha = qsizetype(1) << 20;
// Whether a line has more characters than that.
bool LinhaAlemDoMaximo(QStringView linha);
// The refusal of such a line, naming the bound.
QString TextoLinhaLonga();

// ---- A line read by position ----

// One line with its length in characters, read by 1-based position.
class LinhaFixa {
public:
    explicit LinhaFixa(QStringView texto);

    // Characters, a surrogate pair counting one.
    int comprimento() const { return comprimento_; }
    // `largura` characters from the 1-based `posicao`, as they stand; shorter or empty past the line's end.
    QStringView trecho(int posicao, int largura) const;

private:
    QStringView texto_;
    int comprimento_ = 0;
    bool pares_ = false;  // holds a surrogate pair: positions must be walked
};

// The text without the characters up to the blank (U+0020) at either end, as the original platform's Trim.
QStringView Apara(QStringView texto);

// CampoInformado: the field's text as it stands is neither empty (the line ends before it) nor the zeros
// text. A stretch of blanks counts as informed.
bool CampoInformado(const LinhaFixa& linha, int posicao, int largura, QStringView zeros);
// Without its leading "0" characters; a text of zeros only, or empty, comes back unchanged.
QString RemoveZerosEsquerda(const QString& texto);

// ---- What the checks find ----

// One row for the inconsistency list (the file id is always 0 and the file name the reading's).
struct Inconsistencia {
    int linha = 0;
    QString posicao;
    QString conteudo;
    QString erro;
};
// Where a reading's checks write their rows: the inconsistency list, or a stretch's rows kept for later.
using GravaInconsistencia = std::function<void(const Inconsistencia&)>;

// A stop of the checks or of the conversions before the storing.
struct ParadaLeitura {
    enum class Tipo {
        Estrutura,  // a structural fault: its row is written and its message shown in a box of its own
        Conversao,  // a value that does not convert: the conversion's message and where it stands
    } tipo;
    int linha = 0;
    QString texto;
};

// The lookups a reading's checks need, answered from the database between parse and emit.
class RespostasConsulta {
public:
    virtual ~RespostasConsulta() = default;
    // The file name of the first item already holding this box in an import not cancelled; `linha` is the line (as
    // the layout's rows number it) the box stands on.
    virtual std::optional<QString> caixaImportada(const QString& caixa, int linha) = 0;
    // SEQUENCIAL_PRODUTO of the supplier's product code.
    virtual std::optional<double> produto(const QString& codigo) = 0;
    // The slaughter block's integration lookups: whether a row exists.
    virtual bool fornecedorIntegracao(const QString& cnpj) = 0;
    virtual bool especieIntegracao(const QString& cnpj, double especie) = 0;
    virtual bool idadeIntegracao(const QString& cnpj, double idade) = 0;
};

// A key of the lookups (box number, product code, CNPJ) holding the NUL character, which no text of the
// database can hold: every reader refuses it before any lookup, as an inconsistency at its line and
// positions (InconsistenciaNulo), instead of sending it to the server.
bool ContemNulo(QStringView texto);
// That row: the line and positions where the key stands, the value with each NUL shown as "<NUL>".
Inconsistencia InconsistenciaNulo(int linha, const QString& posicao, const QString& conteudo);

// A text as the import compares and stores it: in Unicode's composed form (NFC), so that a letter written
// whole ("É") and the same letter written as its base and its accent apart are one text.
QString TextoNfc(const QString& texto);
// A key (box number, product code, CNPJ) as the lookups compare it: TextoNfc without the blanks (U+0020) at
// its ends; the server compares the stored side trimmed the same way, whichever spelling stored it.
QString ChaveComparada(QStringView texto);
QString ChaveComparada(const QString& texto);
// Where a key holds a character a person cannot see or tell apart, the blanks (U+0020) aside: a control
// character (the tab included), a format character (zero-width space and joiners, the byte-order mark, the
// soft hyphen), a space other than the blank (the no-break space, the thin spaces), a line or paragraph
// separator, any other character Unicode says is ignored where it has no glyph of its own (variation
// selectors, the combining grapheme joiner, the Hangul fillers U+115F, U+1160, U+3164 and U+FFA0, tags), the
// blank Braille pattern U+2800, a private-use, unassigned or noncharacter code point or a surrogate with no pair
// (no glyph of Unicode's own: each font shows it its way), or a combining mark with no base (first in the key, or
// after a blank or after such a character). -1 when it holds none. Such a key would look the same as another and be a box of its
// own. Plain ASCII is passed over without a table look-up.
qsizetype CaracterInvisivel(QStringView texto);
// The row refusing such a key: its line and positions, the content with each such character shown as its
// code ("<U+00A0>"), the message naming the first one's code.
Inconsistencia InconsistenciaInvisivel(int linha, const QString& posicao, const QString& conteudo);

// A box number that stands again on a later line of the same file: the key as the lookups compare it, the line
// it first stands on (-1 while unknown) and the line it stands on again, as the format's rows number them.
struct CaixaRepetida {
    QString caixa;
    int primeira = -1;
    int linha = 0;
};

// The keys a reading looks up, each once, in the order first needed. Answers "found" to everything, so
// that an emit pass run over it goes exactly as far as the real one will and names every key it needs. A
// key holding NUL is not collected: it is answered so that the reader writes its row (the box already
// imported, the code or the CNPJ not found), a row whose content holds the NUL and that the engine turns
// into InconsistenciaNulo. A box met again is kept as a repetition, the line it first stood on with it.
class ColetaChaves : public RespostasConsulta {
public:
    QStringList caixas;
    std::vector<int> linhasCaixas;  // the line each box of `caixas` first stands on
    std::vector<CaixaRepetida> repetidas;  // in the order met
    QStringList codigos;
    QStringList cnpjs;
    std::vector<std::pair<QString, double>> especies;
    std::vector<std::pair<QString, double>> idades;

    std::optional<QString> caixaImportada(const QString& caixa, int linha) override;
    std::optional<double> produto(const QString& codigo) override;
    bool fornecedorIntegracao(const QString& cnpj) override;
    bool especieIntegracao(const QString& cnpj, double especie) override;
    bool idadeIntegracao(const QString& cnpj, double idade) override;

    // Room for the boxes of `linhas` lines, one a line: their table grows no more while they are gathered.
    void Reserva(qsizetype linhas);

private:
    QHash<QString, int> vistasCaixas_;  // box -> its index in `caixas`
    QHash<QString, bool> vistosCodigos_, vistosCnpjs_;
    QHash<QString, bool> vistasEspecies_, vistasIdades_;
};

// The answers the engine read, as tables.
class RespostasTabela : public RespostasConsulta {
public:
    QHash<QString, QString> caixas;  // box -> file name
    QHash<QString, double> produtos;  // code -> SEQUENCIAL_PRODUTO
    QHash<QString, bool> cnpjs;
    QHash<QString, bool> especies;  // ChavePar(cnpj, species)
    QHash<QString, bool> idades;

    static QString ChavePar(const QString& cnpj, double numero);

    std::optional<QString> caixaImportada(const QString& caixa, int linha) override;
    std::optional<double> produto(const QString& codigo) override;
    bool fornecedorIntegracao(const QString& cnpj) override;
    bool especieIntegracao(const QString& cnpj, double especie) override;
    bool idadeIntegracao(const QString& cnpj, double idade) override;
};

// ---- What the storing writes ----

// The columns of zorla_ven.importacao_produto_item that the readers fill, besides the keys.
enum class ColunaNumero : int {
    SEQUENCIA_PESAGEM, QUANTIDADE, PESO_BRUTO, PESO_LIQUIDO, TARA_INTERNA, TARA_EXTERNA, TARA_TOTAL, SERIE,
    NUMERO_DOCUMENTO, ID_PALLET, TARA_PALLET, TARA_RACK, TARA_STRECH, TARA_CANTONEIRA, BANDA, SEQUENCIA_ABATE,
    ID_ESPECIE, ID_IDADE, ID_REGISTRO_ABATE,
    Quantas
};
enum class ColunaTexto : int { CODIGO_PRODUTO_ARQUIVO, NUMERO_CAIXA, CODIGO_SIF, SEXO, DIA, CNPJ_FORNECEDOR, Quantas };
enum class ColunaData : int { DATA_PRODUCAO, DATA_VALIDADE, DATA_ABATE, Quantas };

// One item row as a line gives it; an empty value is a column the insert leaves empty.
struct ItemImportado {
    int linha = 0;
    QString codigoProduto;  // the trimmed code the product mapping looks up
    std::array<std::optional<double>, size_t(ColunaNumero::Quantas)> numeros;
    std::array<QString, size_t(ColunaTexto::Quantas)> textos;
    std::array<std::optional<QDate>, size_t(ColunaData::Quantas)> datas;

    std::optional<double>& numero(ColunaNumero c) { return numeros[size_t(c)]; }
    QString& texto(ColunaTexto c) { return textos[size_t(c)]; }
    std::optional<QDate>& data(ColunaData c) { return datas[size_t(c)]; }
};

// The names of the columns, as the insert writes them.
const char* NomeColuna(ColunaNumero c);
const char* NomeColuna(ColunaTexto c);
const char* NomeColuna(ColunaData c);

// ---- Conversions with where they stand ----

// The conversion's own message, a carriage return and "Linha <n>, posição <texto>".
QString TextoConversao(const QString& mensagem, int linha, const QString& posicaoTexto);
// A DDMMYYYY text as the date it names: "DD/MM/YYYY" from the first two characters as they stand and the
// next two and four trimmed, read with the short date format of fmt::formatSettings(). Throws
// fmt::ConversionError.
QDate DataDDMMYYYY(QStringView texto);
// A number written as decimal digits only (after Apara), at most 15 of them: the value fmt::strToFloat and
// fmt::strToInt64 read from it, exactly, without the text copied; nothing for any other text (those go
// through the full readers).
std::optional<double> NumeroDeDigitos(QStringView aparado);

}  // namespace zorla
