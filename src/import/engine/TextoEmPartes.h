#pragma once
// A supplier file's text read piece by piece, for the checks that can refuse a file before it is held whole: only
// a piece of the file (and, in LinhasEmPartes, one line cut past a bound) is in memory at a time.
//
// The text is what the whole file's reading makes of its bytes (fmt::decodeText: by its byte-order mark, else as
// UTF-8, else as Windows-1252), decided as the bytes come: a file without a mark is taken as UTF-8 or as
// Windows-1252 by its first byte that is not ASCII. Where a later byte says otherwise the file mixes the two, which
// the reading refuses before it decodes anything (LinhaForaDoUtf8, here ForaDoUtf8()); for any other file each
// piece decodes as the whole text does there.

#include "import/readers/LeituraArquivo.h"
#include "import/engine/ResumoAoLado.h"
#include "import/engine/TextoArquivo.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringDecoder>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorla {

// Up to `quantos` bytes of the file from `posicao` (fewer at its end, none past it); a read error throws.
using LeitorBytes = std::function<QByteArray(qint64 posicao, qsizetype quantos)>;
// ArquivoAberto::le of a file opened once.
LeitorBytes LeitorDoArquivo(const ArquivoAberto& arquivo);

class TextoEmPartes {
public:
    // How the bytes of the text that are not ASCII read: none met yet, UTF-8 (also a file with a UTF-8 mark, and
    // a UTF-16 file, whose text this class gives in UTF-8), or Windows-1252.
    enum class Codificacao { Ascii, Utf8, Windows1252 };

    // `resumo`: whether the bytes' digest is kept (Resumo()).
    explicit TextoEmPartes(LeitorBytes le, qsizetype parte = kTamanhoParteArquivo, bool resumo = false);

    // The next piece of the text's bytes, in codificacao() as it stands after it: after the mark, never a character
    // cut in two, no byte of it before the last character of the piece before. Empty once the file is over.
    QByteArrayView Proxima();

    Codificacao codificacao() const { return codificacao_; }
    // Whether the file begins with a UTF-8 byte-order mark (which the text leaves out; decodeText then also drops a
    // second one right after it, LinhasEmPartes and TextoJSONEmPartes as well).
    bool MarcaUtf8() const { return marcaUtf8_; }
    bool Utf16() const { return utf16_; }
    // Whether a byte given so far is not UTF-8 (a file without a mark that has one reads as Windows-1252).
    bool ForaDeUtf8() const { return primeiraInvalida_.has_value(); }
    // The first line (from 0) whose bytes are not UTF-8, as soon as the bytes given so far show that the file mixes
    // UTF-8 and Windows-1252 (LinhaForaDoUtf8 of the whole file gives the same); nothing until then.
    std::optional<qsizetype> ForaDoUtf8() const { return misturada_ ? primeiraInvalida_ : std::nullopt; }
    // The file's bytes read so far, their count and (when asked for) their digest (MD5), for MarcaArquivo. The
    // digest is made on a thread of its own as the pieces are read (ResumoAoLado): Resumo waits for it.
    qint64 Lidos() const { return lidos_; }
    QByteArray Resumo() const;

private:
    bool le();
    void confere(const char* d, qsizetype n);

    LeitorBytes le_;
    qsizetype parte_;
    qint64 lidos_ = 0;
    bool fim_ = false;
    bool iniciado_ = false;
    QByteArray bruto_;   // bytes read and not yet given (a character cut at a piece's end waits here)
    QByteArray dado_;    // the piece given
    Codificacao codificacao_ = Codificacao::Ascii;
    bool marcaUtf8_ = false, utf16_ = false, utf16be_ = false;
    QChar altoPendente_;  // UTF-16: a high surrogate last in a piece, for the next one
    bool primeiroUtf16_ = true;
    bool unidadesUtf16_ = false;  // a code unit read
    // The mixing check, as LinhaForaDoUtf8: the line of the first byte that is not UTF-8, whether a sequence of
    // several bytes that is (or the mark that says so) was met, and the lines passed (LF, or CR without LF).
    std::optional<qsizetype> primeiraInvalida_;
    bool varios_ = false, misturada_ = false;
    qsizetype linha_ = 0;
    bool crPendente_ = false;
    std::unique_ptr<ResumoAoLado> resumo_;  // when asked for
};

// The lines of a supplier file from TextoEmPartes, each as SeparaLinhas finds it in the whole file's text (when the
// file does not mix encodings), but one at a time: a line longer than `maximo` characters is not kept (Longa()), its
// text empty.
class LinhasEmPartes {
public:
    explicit LinhasEmPartes(LeitorBytes le, qsizetype parte = kTamanhoParteArquivo,
                            qsizetype maximo = kMaximoCaracteresLinha);

    // The next line; false after the last.
    bool Proxima();
    // Its index (from 0), its text (valid until the next call) and whether it has more than `maximo` characters.
    qsizetype Indice() const { return indice_; }
    const QString& Texto() const { return texto_; }
    bool Longa() const { return longa_; }

    const TextoEmPartes& texto() const { return fonte_; }

private:
    void termina();

    TextoEmPartes fonte_;
    qsizetype maximo_;
    QByteArrayView resto_;
    bool crPendente_ = false;  // the last piece ended with CR: a LF first in the next one belongs to it
    bool fim_ = false;
    qsizetype indice_ = -1;
    QByteArray linha_;       // the current line's bytes, as long as it may still be kept
    qsizetype bytesLinha_ = 0;  // its bytes
    bool cortada_ = false;   // bytes left out: longer than maximo characters in any 8-bit reading
    bool saltaResto_ = false;  // a line given before its end: its rest to pass over first
    QString texto_;
    bool longa_ = false;
};

// A JSON file's text piece by piece, in UTF-8 as TextoUtf8DoArquivo makes it of the whole file (when it does not
// mix encodings): what the JSON reader parses, without the file's text held whole. Once the file is found to mix
// encodings no more is given.
class TextoJSONEmPartes {
public:
    explicit TextoJSONEmPartes(LeitorBytes le, qsizetype parte = kTamanhoParteArquivo);

    // The next piece; empty at the end.
    QByteArrayView Proxima();
    // Once every piece was given: the text's lines as ContaLinhasUtf8 counts them, its bytes, and what the file's
    // bytes were (MarcaDoArquivo of them).
    qsizetype Linhas() const;
    qint64 Tamanho() const { return tamanho_; }
    // Whether the pieces given so far hold nothing but JSON's blanks (space, tab, CR, LF): no value at all.
    bool SoBrancos() const { return !algo_; }
    MarcaArquivo Marca() const;
    const TextoEmPartes& fonte() const { return fonte_; }

private:
    TextoEmPartes fonte_;
    QByteArray convertido_;
    bool primeira_ = true;
    bool segundaMarca_ = false;  // a UTF-8 mark right after the file's, dropped
    qint64 tamanho_ = 0;
    qsizetype quebras_ = 0;      // LF, and CR without LF
    bool crPendente_ = false;
    char ultimo_ = 0;
    bool algo_ = false;  // a byte other than a blank given
};

// A line's structural check (a layout's pass 2 on one line, the long-line stop): its rows to `grava`, and its stop.
using RegraLinha =
    std::function<std::optional<ParadaLeitura>(const LinhasEmPartes& linha, const GravaInconsistencia& grava)>;

// What the checks that need nothing but a line found, the file read piece by piece before it is loaded: whether it
// mixes encodings (which the reading refuses before any other check), the first line that stops its structure, and
// the lines read. Memory: a piece and a line, whatever the file.
struct VarreduraLinhas {
    std::optional<qsizetype> foraDoUtf8;  // the file's first line that is not UTF-8 (from 0), in a file that mixes
    std::optional<qsizetype> parada;      // the first line (from 0) whose check stops the reading
    std::optional<ParadaLeitura> motivo;  // its stop
    qsizetype total = 0;                  // the lines read: the file's, unless one of the above stopped the reading
    // The rows the check wrote, while they are at most kLinhasGuardadas (else none, and `todas` false: ReleLinhas
    // writes them again).
    std::vector<Inconsistencia> linhas;
    bool todas = true;
    // Every line of the file is blank (LinhaEmBranco): it holds no item, whatever stopped its first line (no stop,
    // no row then).
    bool vazia = false;
};
// Whether a line holds nothing but blanks, tabs, vertical tabs, form feeds and byte-order marks (an empty line
// among them): no item, and no fault of its own to name.
bool LinhaEmBranco(const LinhasEmPartes& linha);
inline constexpr qsizetype kLinhasGuardadas = 10000;
// The check runs on every line up to its first stop, where the reading ends: the file is read no further than that
// line (and the piece it ends in), so a file refused by its first lines costs a few pieces whatever its size. A
// mixing of encodings the pieces read by then show is said instead. A stop on a line when every line before it was
// blank too reads on only while the lines stay blank, to tell a file of blank lines alone (`vazia`).
[[nodiscard]] VarreduraLinhas VarreLinhas(const LeitorBytes& le, const RegraLinha& regra, qsizetype parte = kTamanhoParteArquivo);
// The check again over the lines up to `parada` (the VarreLinhas's), its rows to `grava` as they come: the stop.
[[nodiscard]] std::optional<ParadaLeitura> ReleLinhas(const LeitorBytes& le, const RegraLinha& regra, qsizetype parada,
                                        const GravaInconsistencia& grava,
                                        qsizetype parte = kTamanhoParteArquivo);

}  // namespace zorla
