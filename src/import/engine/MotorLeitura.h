#pragma once
// The reading engine of every supplier file, built-in layouts and user layouts alike: one file added to one
// import, checked and then stored whole in one transaction, or refused with its inconsistency list and the
// import marked divergent. It needs no screen: the import detail hands it the header, the progress and the list
// through the narrow interfaces below, and the format whose file it reads (FormatoLeitura.h: FormatoEmbutido.h
// for the built-in layouts, FormatoUsuario.h for the user layouts).
//
// The passes, in order, each a function of its own (MotorLeitura.cpp):
//
//   Transacao  what the format reads first (the user layouts' field list); Q_Transacao opened and the
//              transaction (a db::Transaction, the host's taken over) begun before any check, committed after the
//              storing, rolled back whole on any failure: its statements need no savepoint each.
//   Abre       the extension ("Extensão de arquivo inválida!" in a box of its own); the file opened once
//              (refused at once when it is no regular file or too large to be a supplier's).
//   Varre      the format's rule of a line over the file read piece by piece before it is loaded (a line far
//              too long, the structure of each line, the mixing of encodings): a file it refuses is never held. A
//              file of blank lines alone is the empty file. Where the rows kept are too many and the file's second
//              reading finds no stop (the file changed meanwhile), that reading's rows are taken off the list.
//   Carrega    the file loaded by the format (byte-order mark, else UTF-8, else Windows-1252), its lines
//              counted: pass 1 ("ERRO! O arquivo está vazio. Por favor verifique." without one).
//   Estrutura  pass 2, the format's structure (a stop writes its row and shows its message in a box of its
//              own); a file whose structure holds no item (a JSON list with no element) is the empty file; the
//              file row and its text then go into the transaction on a thread of their own while the file is
//              checked (EnvioPartesArquivo), unless the format sent them already.
//   Conteudo   pass 3: the format's dry run names the keys (a NUL or a character nobody sees in a key refuses
//              the file with its rows before any lookup); the connection back from the sending; the import
//              checked (ConfereImportacaoLeitura: another user's generation, cancel or removal since the screen
//              showed it refuses the file with its own box, and the header is then not saved over but shown as
//              the database holds it); the box numbers claimed (TravaCaixas.h); the keys looked up in chunks
//              (Consulta); the format's rows written, then a row for every line whose box number stood on an
//              earlier line of the file (the dry run gathers them with the keys), naming both lines. Any row
//              refuses the file (the format's text, the report enabled).
//   Grava      pass 4: the format's item rows; the file row stored; the product mapping again, once for the
//              file's codes (a code that no longer maps writes its row and refuses the file); the items' keys
//              (a statement per chunk) and the rows in one copy straight into the item table, made while the
//              server stores them (a refused row named by the file's line and field).
//   Recusa     the failure path, once for every format: every failure rolls back (Transacao), shows one "Erro"
//              box (none after a stop that showed its own), saves the header as "D" and clicks the
//              inconsistency button.
//
// No statement runs per line.

#include "import/engine/FalhaLeitura.h"
#include "import/engine/FormatoLeitura.h"
#include "import/engine/GravacaoItens.h"
#include "import/engine/ListaInconsistencia.h"
#include "import/engine/ProgressoImportacao.h"
#include "import/engine/TextoArquivo.h"
#include "import/engine/TextoEmPartes.h"
#include "import/readers/LayoutLeitura.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <functional>
#include <memory>

namespace zorla {

namespace ui {
class MessageService;
}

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
    std::function<void()> Gravada;                 // the file stored: the reading's transaction committed
};

// How long each stage of the last reading took, in milliseconds, and how many lines it had.
struct TemposLeitura {
    // the checks of the file read piece by piece before it is loaded (Varre); decoding; parse (structure and the
    // dry run); the claims of the box numbers (taken, and deleted before the commit); lookups; emit (contents);
    // pass 4's conversions; storing (the statements, and the wait for the file's text still being sent once the
    // checks were done); commit. `envio`: that wait alone (counted in `gravacao` too).
    qint64 varredura = 0, decodificacao = 0, analise = 0, travas = 0, consultas = 0, emissao = 0, conversao = 0,
           gravacao = 0, confirmacao = 0, envio = 0;
    int linhas = 0;
    // The bytes of the file loaded whole (0 for a file refused while it was read piece by piece), and the bytes read
    // from it in all (pieces, the whole, its text read again to be sent).
    qint64 carregados = 0, lidos = 0;
};

class MotorLeitura {
public:
    // A built-in layout over the file's lines (which outlive it).
    using FabricaLayout = std::function<std::unique_ptr<LayoutLeitura>(const QStringList& linhas)>;

    MotorLeitura(CabecalhoLeitura cabecalho, ListaInconsistencia& lista, ProgressoImportacao& progresso,
                 ui::MessageService& mensagens, TelaLeitura tela);
    ~MotorLeitura();

    // The one-row query that opens the reading; its database carries the transaction ("Data_Base").
    db::Query Q_Transacao;

    // Keys per chunk of lookups and of the stored items' keys (and rows per step of the storing's progress);
    // lines per stretch of the checks run on several threads (AnaliseTrechos.h).
    int TamanhoLote = 5000;
    // A built-in layout's file of plain ASCII of at least this many bytes sends its text from its bytes as soon
    // as they are read, before its lines are made and its structure checked (a structure stop then gives the
    // sending up); a smaller one, whose text costs the server little, or any other sends it from its lines,
    // after its structure.
    qsizetype EnvioAntecipado = kTamanhoParteArquivo;
    // The bytes of each piece the file is read in by the checks before it is loaded, and of its text sent.
    qsizetype TamanhoParte = kTamanhoParteArquivo;

    // Reads the file at `caminho` with the built-in layout. Returns nothing: the results are the rows stored,
    // the header's status, the list and the progress.
    void Le(const QString& caminho, const FabricaLayout& layout);
    // The same with any format.
    void Le(const QString& caminho, FormatoLeitura& formato);

    const TemposLeitura& tempos() const { return tempos_; }

private:
    struct Execucao;  // one reading's state: what the passes share, let go before the transaction ends
    struct Falha;     // what the failure path says

    std::optional<Falha> Transacao(FormatoLeitura& formato,
                                   const std::function<void(std::optional<db::Transaction>&)>& passos);
    void Abre(Execucao& x, const QString& caminho);
    void Varre(Execucao& x);
    void Carrega(Execucao& x);
    void Estrutura(Execucao& x);
    void Conteudo(Execucao& x);
    void ConcluiEnvio(Execucao& x);
    RespostasTabela Consulta(Execucao& x, const ColetaChaves& chaves);
    void Grava(Execucao& x);
    void GravaArquivo(Execucao& x);
    std::vector<QByteArray> Sequenciais(Execucao& x, const ItensLeitura& itens);
    void CopiaLinhas(Execucao& x, const ItensLeitura& itens, const std::vector<QByteArray>& sequenciais,
                     const QByteArray& idArquivo);
    void Recusa(const QString& nome, const Falha& falha);
    // The clean-up of a refusal: path selected, status cleared, progress at 0.
    void Refusa();
    // Refuses the file by the rows written: the report enabled, the format's text.
    [[noreturn]] void RecusaPorLinhas(const FormatoLeitura& formato);

    CabecalhoLeitura cabecalho_;
    ListaInconsistencia& lista_;
    ProgressoImportacao& progresso_;
    ui::MessageService& mensagens_;
    TelaLeitura tela_;
    TemposLeitura tempos_;
};

}  // namespace zorla
