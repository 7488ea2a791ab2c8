#pragma once
// The reading engine of the built-in supplier-file layouts: one file added to one import, checked and then
// stored whole in one transaction, or refused with its inconsistency list and the import marked divergent.
// It needs no screen: the import detail hands it the header, the progress and the list through the narrow
// interfaces below.
//
// Steps, in order: open Q_Transacao and begin the transaction; the extension ("Extensão de arquivo
// inválida!" in a box of its own); the file, read once (byte-order mark, else UTF-8, else Windows-1252) and
// split into lines ("ERRO! O arquivo está vazio. Por favor verifique." without one); pass 2, the structure
// (a stop writes its row and shows its message in a box of its own); pass 3, the contents; any row refuses
// the file ("Existem inconsistências no arquivo. Por favor verifique." CR "Processamento Cancelado !", the
// report enabled); pass 4, the storing; commit. Every failure rolls back, shows one "Erro" box (none after a
// stop that showed its own), saves the header as "D" and clicks the inconsistency button. Once the file row
// holds the import, the reading goes on only into an import still pending or divergent
// (ConfereImportacaoLeitura): another user's generation, cancel or removal since the screen showed it refuses
// the file with its own box, and the header is then not saved over but shown as the database holds it.
//
// Pass 2 and pass 3's dry run that gathers the keys (with the NUL scan) run over stretches of the lines on
// several threads, their rows and keys taken in line order (AnaliseTrechos.h); the file's bytes are split
// into lines the same way (LinhasDoArquivo).
// The file row and its text go into the transaction on a thread of its own while the file is checked
// (EnvioPartesArquivo): a large file of plain ASCII's from its bytes as soon as they are read, any other's once
// its structure has let it through; the connection is back before the claims. No statement runs per line.
// Between parse and emit the keys the checks need are looked up in chunks
// (box: the first matching item's file name; product code: the first SEQUENCIAL_PRODUTO; the slaughter
// block's integration rows). A NUL in the file refuses it with its rows before any lookup runs: a key
// holding one at the positions of its field, any other at its character.
// Pass 4 converts every line into the item rows, in the column types, before anything is written (a value
// that does not convert or a text longer than its column stops the reading at its line and field); then the file row, the product re-check once for the file's codes, the keys
// of every item (a statement per chunk) and the rows in one copy straight into the item table, made while the
// server stores them. A code that no longer maps
// in pass 4 writes its row and refuses the file, as pass 3 would; a refused row of the copy is named by the
// file's line and column. The reading runs its statements without a savepoint each: any failure rolls it
// back whole.

#include "import/LeituraArquivo.h"
#include "import/ListaInconsistencia.h"
#include "import/ProgressoImportacao.h"
#include "import/TextoArquivo.h"
#include "import/TextoEmPartes.h"
#include "platform/db/Query.h"

#include <functional>
#include <future>
#include <memory>

namespace zorla {

namespace ui {
class MessageService;
}

struct ItensConvertidos;  // the rows pass 4 converted (MotorLeitura.cpp)

// The import header a reading adds to.
struct CabecalhoLeitura {
    double fornecedor = 0;     // CODIGO_FORNECEDOR
    double idImportacao = 0;   // ID_IMPORTACAO_PRODUTO
    double idLayout = 0;       // ID_LAYOUT_ARQUIVO_EXP_REC
    double documento = 0;
    double serie = 0;
    // STATUS "D" saved at once (the detail: edit unless editing, set, Grava). Its failure leaves the
    // reading and reaches the caller.
    std::function<void()> MarcaDivergente;
    // Called instead of MarcaDivergente when the file was refused because another user changed or removed
    // the import (ImportacaoAlteradaLeitura): the screen shows the import as the database now holds it.
    std::function<void()> MostraImportacaoAtual;
};

// The screen parts a reading drives besides the progress and the list.
struct TelaLeitura {
    std::function<void()> SelecionaCaminho;        // select all the text of the path edit
    std::function<void()> HabilitaInconsistencia;  // enable the inconsistency button
    std::function<void()> ClicaInconsistencia;     // its click: the report when the button is enabled
};

// How long each stage of the last reading took, in milliseconds, and how many lines it had.
struct TemposLeitura {
    // the checks of the file read piece by piece before it is loaded (ConfereAntesDeCarregar); decoding; parse
    // (structure and the dry run); the claims of the box numbers (taken, and deleted before the commit); lookups;
    // emit (contents); pass 4's conversions; storing (the statements, and the wait for the file's text still being
    // sent once the checks were done); commit. `envio`: that wait alone (counted in `gravacao` too).
    qint64 varredura = 0, decodificacao = 0, analise = 0, travas = 0, consultas = 0, emissao = 0, conversao = 0,
           gravacao = 0, confirmacao = 0, envio = 0;
    int linhas = 0;
    // The bytes of the file loaded whole (0 for a file refused while it was read piece by piece), and the bytes read
    // from it in all (pieces, the whole, its text read again to be sent).
    qint64 carregados = 0, lidos = 0;
};

// The import a reading adds its file to, as the reading's transaction finds it once the file row is sent: the
// row's key to the import, and the share of the import's row taken here, hold off another user's generation,
// undo, cancel and removal (each takes the row first) until the reading ends, so the status read stays. A file
// goes only into an import pending or divergent, as the screen offers it; any other status (another user's
// work since the screen showed the import) throws ImportacaoAlteradaLeitura, "A Importação <n> foi alterada por
// outro usuário (situação atual: <status>). Operação cancelada.", and the reading leaves that status as it is.
class ImportacaoAlteradaLeitura : public Error {
public:
    using Error::Error;
};
void ConfereImportacaoLeitura(db::Database& banco, double idImportacao);
// The same where the server refused the file row (another user may have removed the import, and its key then
// has nothing to point to): the reading's transaction rolled back first, the import read as it now stands, so
// that a removed or changed import is said as such ("excluída" for one removed) instead of the server's text.
// Another user's hold on the import past the lock wait leaves the refusal the reading's own.
void ConfereImportacaoRecusada(db::Database& banco, double idImportacao);

// The row of a copy that the server refused, as the context of its message names it ("COPY t, line 5000,
// column c"): the row counted from the copy's first (1), the column in upper case (empty when none is named)
// and the message without that context. Nothing when the message names no row: the failure is not tied to
// a line of the file.
struct RecusaCopia {
    qsizetype linha = 0;
    QString coluna;
    QString texto;
};
std::optional<RecusaCopia> RecusaDaCopia(const QString& texto);
// Whether the row a failed copy stopped at stands for the failure: not where the server stopped it for a reason
// of its own (a cancel or a statement timeout, a lack of its resources, a fault of its own), which stops the copy
// at whatever row it had reached.
bool FalhaDaLinha(const std::exception& e);
// A failure of the database server that is no fault of the file, in Portuguese by its class, as the clerk can
// act on it: a statement timeout or another cancel, a lock wait past its limit or a deadlock (the message of
// every lock wait, MensagemConcorrencia), a conflict with another user, a full disk, the server out of memory or of other resources, a permission refused, a fault of the
// server's own files or of the server itself; the server's message after it as its detail. Empty for any other
// failure (a lost connection keeps its own text).
QString TextoFalhaServidor(const std::exception& e);
// A text the database cannot store because its encoding (LATIN1, WIN1252...) lacks one of its characters, in
// Portuguese: the character and its code, the database's encoding, the server's message as its detail. Empty for
// any other failure.
QString TextoCaractereSemCodificacao(const std::exception& e);
// The text of any failure of the import's work, a reading or an action of its screens (framework's TextoFalha,
// for the import): TextoFalhaServidor or TextoCaractereSemCodificacao where they have one, else the failure's own
// text; the server's line breaks made carriage returns, as the import's own texts break their lines.
QString TextoFalhaImportacao(const std::exception& e);
// The text with every line break a carriage return.
QString QuebrasCr(QString texto);
// The words a storing failure not tied to a line ends with: a carriage return and the sentence.
extern const QString kFalhaSemLinha;

// Lookups in one batch: each goes to the server as soon as it is given, so that the server runs it while the
// caller makes the next one's parameters; Le() then reads every answer, in the order given, each by the reader
// given with it. A failure throws the statement's error (Falhou() then names its place, from 0); a batch left
// unread is ended with its object.
class ConsultasEnviadas {
public:
    explicit ConsultasEnviadas(db::Database& banco) : lote_(banco) {}
    void Envia(const db::Query& consulta, std::function<void(const PGresult*)> leitor);
    void Le();
    qsizetype Falhou() const { return lote_.failedAt(); }
    // A value of an answer as a dataset gives it (NULL: empty, zero).
    static QString Texto(const PGresult* r, int linha, int coluna);
    static double Numero(const PGresult* r, int linha, int coluna);

private:
    db::Pipeline lote_;
    std::vector<std::function<void(const PGresult*)>> leitores_;
};

// The keys of an import's new items, from the item sequence in the order its statements gave them, each as
// the server writes it.
struct ChavesItens {
    QByteArray texto;
    std::vector<qsizetype> fins;  // where each key ends in texto
    size_t size() const { return fins.size(); }
    QByteArrayView operator[](size_t i) const
    {
        const qsizetype de = i == 0 ? 0 : fins[i - 1];
        return QByteArrayView(texto.constData() + de, fins[i] - de);
    }
};
// `quantas` keys, `lote` a statement. A lost connection throws as it came; any other failure, or a sequence
// giving fewer keys than asked, throws "Sequence … não existe!".
ChavesItens ChavesDosItens(db::Database& banco, size_t quantas, int lote);

// The items' rows stored by one copy (`sqlCopia`, its columns led by the item's key and the file's), made
// while the server stores them: each row its key, a tab, `arquivo`, then what `resto` writes (the rest of the
// row, its line feed included). `enviadas` is told every `lote` rows made, and at the last; the rows are
// numbered from the copy's first in a refused row's message. Throws what the copy throws.
void CopiaItens(db::Database& banco, const QString& sqlCopia, const ChavesItens& chaves, QByteArrayView arquivo,
                int lote, const std::function<void(QByteArray& linha, size_t indice)>& resto,
                const std::function<void(size_t enviadas)>& enviadas);

// A stop's box, shown with nothing of the reading held: the file text's sending (if any) abandoned and the
// transaction rolled back first, so that what was sent (the file row, its key's hold on the import's row) keeps
// no other user's generation, undo or removal waiting on the box. A rollback that fails is only logged: the
// failure handler finds the connection as it is.
void MostraParada(EnvioPartesArquivo* envio, db::Database& banco, ui::MessageService& mensagens, const QString& texto);

// The checks that need nothing but a line (VarreLinhas: the structure of each line, a line far too long, the
// mixing of encodings) over the file read piece by piece, before the reading loads it, shown as the reading's own
// passes show what they find: a file mixing encodings throws its refusal (its line numbered from `primeira`); a
// line that stops the structure shows the lines read and the structure's status, writes the rows up to its own
// to `grava`, moves the bar past the lines before it, shows its box (MostraParada: the transaction rolled back
// first) and throws SilentAbort (a file whose rows, too many to keep, are read again without that stop was changed
// meanwhile: its refusal is thrown). Returns when the file has neither, with the time the checks took.
qint64 ConfereAntesDeCarregar(const ArquivoAberto& arquivo, const RegraLinha& regra, int primeira, qsizetype parte,
                              ProgressoImportacao& progresso, db::Database& banco, ui::MessageService& mensagens,
                              const std::function<void(const Inconsistencia&)>& grava);

class MotorLeitura {
public:
    // A layout over the file's lines (which outlive it).
    using FabricaLayout = std::function<std::unique_ptr<LayoutLeitura>(const QStringList& linhas)>;

    MotorLeitura(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                  ui::MessageService& mensagens, TelaLeitura tela);

    // The one-row query that opens the reading; its database carries the transaction ("Data_Base").
    db::Query Q_Transacao;

    // Keys per chunk of lookups and of the stored items' keys (and rows per step of the storing's progress);
    // lines per stretch of the checks run on several threads (AnaliseTrechos.h).
    int TamanhoLote = 5000;
    // A file of plain ASCII of at least this many bytes sends its text from its bytes as soon as they are read,
    // before its lines are made and its structure checked (a structure stop then gives the sending up); a
    // smaller one, whose text costs the server little, or any other sends it from its lines, after its structure.
    qsizetype EnvioAntecipado = kTamanhoParteArquivo;
    // The bytes of each piece the file is read in by the checks before it is loaded.
    qsizetype TamanhoParte = kTamanhoParteArquivo;

    // Reads the file at `caminho` with the layout. Returns nothing: the results are the rows stored, the
    // header's status, the list and the progress.
    void Le(const QString& caminho, const FabricaLayout& layout);

    const TemposLeitura& tempos() const { return tempos_; }

private:
    RespostasTabela Consulta(const ColetaChaves& chaves);
    void Grava(const QString& nome, EnvioPartesArquivo& envio, const LayoutLeitura& layout,
               std::future<ItensConvertidos>& conversao);
    void Refusa();  // the clean-up of a refusal: path selected, status cleared, progress at 0
    void grava(const QString& nome, const Inconsistencia& i);

    CabecalhoLeitura cabecalho_;
    ListaInconsistencia& lista_;
    ProgressoImportacao& progresso_;
    ui::MessageService& mensagens_;
    TelaLeitura tela_;
    TemposLeitura tempos_;
};

}  // namespace zorla
