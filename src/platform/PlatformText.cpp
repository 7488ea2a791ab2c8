/*
 * Turns a message id and a language number into a QString taken from one constant table. The id's
 * own number is the row index, so a lookup is a bounds check and an array access, and two
 * static_asserts keep that valid by tying the table's length and order to the enum. The language
 * number picks the column after normalized() has forced it into 1..3. The active language is a
 * single int that setPlatformLanguage() writes and the one-argument platformText() reads at the
 * moment of the call.
 */
#include "platform/PlatformText.h"

#include <array>

namespace zorla {

namespace {

// One table row. A lookup does not read the id; it is stored so that inOrder() can compare it with
// the row's position. The texts are plain pointers to literals, not QStrings, which lets the whole
// table be constexpr: no constructor runs at startup, and a text can be asked for even while
// global objects are still being built.
struct Row {
    // Must equal the row's index in kTexts: FieldNotFound is 0 and stands first, ParameterNotFound
    // is 1 and stands second.
    PlatformMsg id;
    // The column is the language number minus one. A row needs its three strings: aggregate
    // initialization turns a left-out one into a null pointer, and neither static_assert looks at
    // the texts. The three strings of a row must carry the same %1, %2 and %3 markers, because the
    // caller makes the same arg() calls whatever the language. A marker may stand elsewhere in a
    // translated sentence, since arg() goes by its number.
    const char* texts[3];  // Portuguese, Spanish, English
};

using M = PlatformMsg;

// One row per text, in the order of PlatformMsg.
constexpr Row kTexts[] = {
    {M::FieldNotFound, {"Campo '%1' não encontrado", "Campo '%1' no encontrado", "Field '%1' not found"}},
    {M::ParameterNotFound,
     {"Parâmetro '%1' não encontrado", "Parámetro '%1' no encontrado", "Parameter '%1' not found"}},
    {M::ParameterInvalidDate,
     {"Parâmetro '%1': data inválida", "Parámetro '%1': fecha no válida", "Parameter '%1': invalid date"}},
    {M::DatasetClosed,
     {"Não é possível executar esta operação em um conjunto de dados fechado",
      "No se puede realizar esta operación en un conjunto de datos cerrado",
      "Cannot perform this operation on a closed dataset"}},
    {M::DatasetOpen,
     {"Não é possível executar esta operação em um conjunto de dados aberto",
      "No se puede realizar esta operación en un conjunto de datos abierto",
      "Cannot perform this operation on an open dataset"}},
    {M::DatasetEmpty,
     {"Não é possível executar esta operação em um conjunto de dados vazio",
      "No se puede realizar esta operación en un conjunto de datos vacío",
      "Cannot perform this operation on an empty dataset"}},
    {M::DatasetReadOnly,
     {"Não é possível alterar um conjunto de dados somente de leitura",
      "No se puede modificar un conjunto de datos de solo lectura", "Cannot modify a read-only dataset"}},
    {M::DatasetNotEditing,
     {"O conjunto de dados não está em edição nem em inclusão",
      "El conjunto de datos no está en modo de edición ni de inserción", "Dataset not in edit or insert mode"}},
    {M::FieldReadOnly,
     {"O campo '%1' não pode ser alterado", "El campo '%1' no se puede modificar", "Field '%1' cannot be modified"}},
    {M::DuplicateFieldName,
     {"Nome de campo duplicado '%1'", "Nombre de campo duplicado '%1'", "Duplicate field name '%1'"}},
    {M::RecordNotFound, {"Registro não encontrado", "Registro no encontrado", "Record not found"}},
    {M::RowGone,
     {"O registro não existe mais: outro usuário o excluiu depois que esta tela o leu. Nada foi gravado.",
      "El registro ya no existe: otro usuario lo borró después de que esta pantalla lo leyera. No se grabó nada.",
      "The record no longer exists: another user deleted it after this screen read it. Nothing was saved."}},
    {M::LocateMismatch,
     {"Localizar: %1 campos mas %2 valores", "Localizar: %1 campos pero %2 valores", "Locate: %1 fields but %2 values"}},
    {M::CachedUpdatesPending,
     {"Não é possível desligar as atualizações em cache enquanto houver atualizações pendentes",
      "No se pueden desactivar las actualizaciones en caché mientras haya actualizaciones pendientes",
      "Cannot turn cached updates off while updates are pending"}},
    {M::DatabaseNotFound,
     {"Banco de dados '%1' não encontrado", "Base de datos '%1' no encontrada", "Database '%1' not found"}},
    {M::NoSqlStatement,
     {"Nenhum comando SQL informado", "Ninguna instrucción SQL disponible", "No SQL statement available"}},
    {M::NoResultSet,
     {"O comando não retornou um conjunto de resultados", "La instrucción no devolvió un conjunto de resultados",
      "The statement returned no result set"}},
    {M::NoConnectionGiven,
     {"Identificador de banco de dados inválido: nenhuma conexão foi informada",
      "Identificador de base de datos no válido: no se informó ninguna conexión",
      "Invalid database handle: no connection was given"}},
    {M::ConnectionNotOpen,
     {"Identificador de banco de dados inválido: a conexão não está aberta (%1)",
      "Identificador de base de datos no válido: la conexión no está abierta (%1)",
      "Invalid database handle: the connection is not open (%1)"}},
    {M::ParamsWhileConnected,
     {"Não é possível alterar os parâmetros do banco de dados %1 enquanto ele está conectado",
      "No se pueden cambiar los parámetros de la base de datos %1 mientras está conectada",
      "Cannot change the parameters of database %1 while it is connected"}},
    {M::TransactionRolledBack,
     {"A transação foi desfeita: ela havia falhado antes da confirmação",
      "La transacción fue deshecha: había fallado antes de la confirmación",
      "The transaction was rolled back: it had failed before the commit"}},
    {M::ConnectionLost,
     {"A conexão com o banco de dados foi perdida: nada do que estava em andamento foi gravado.",
      "Se perdió la conexión con la base de datos: nada de lo que estaba en curso fue grabado.",
      "The connection to the database was lost: nothing of the work in progress was stored."}},
    {M::ConnectionLostCommitUnknown,
     {"A conexão com o banco de dados foi perdida enquanto a gravação era confirmada: não é possível saber se o que "
      "foi feito está gravado. A tela será lida novamente quando a conexão voltar; confira-a antes de repetir a "
      "operação.",
      "Se perdió la conexión con la base de datos mientras se confirmaba la grabación: no es posible saber si lo que se "
      "hizo está grabado. La pantalla se leerá de nuevo cuando vuelva la conexión; revísela antes de repetir la "
      "operación.",
      "The connection to the database was lost while the work was being committed: whether it was stored cannot be "
      "known. The screen will be read again once the connection is back; check it before repeating the operation."}},
    {M::ConnectionLostAfterCommit,
     {"A conexão com o banco de dados foi perdida depois da gravação: o que foi feito está gravado. A tela será lida "
      "novamente quando a conexão voltar.",
      "Se perdió la conexión con la base de datos después de la grabación: lo que se hizo está grabado. La pantalla "
      "se leerá de nuevo cuando vuelva la conexión.",
      "The connection to the database was lost after the work was stored: what was done is stored. The screen will "
      "be read again once the connection is back."}},
    {M::InvalidInteger,
     {"'%1' não é um número inteiro válido", "'%1' no es un número entero válido", "'%1' is not a valid integer value"}},
    {M::InvalidFloat,
     {"'%1' não é um número válido", "'%1' no es un número válido", "'%1' is not a valid floating point value"}},
    {M::InvalidDate, {"'%1' não é uma data válida", "'%1' no es una fecha válida", "'%1' is not a valid date"}},
    {M::InvalidTime, {"'%1' não é uma hora válida", "'%1' no es una hora válida", "'%1' is not a valid time"}},
    {M::InvalidDateTime,
     {"'%1' não é uma data e hora válida", "'%1' no es una fecha y hora válida", "'%1' is not a valid date and time"}},
    {M::InvalidBoolean,
     {"'%1' não é um valor lógico válido", "'%1' no es un valor lógico válido", "'%1' is not a valid boolean value"}},
    {M::InvalidDateForMask,
     {"'%1' não é uma data válida para a máscara '%2'", "'%1' no es una fecha válida para la máscara '%2'",
      "'%1' is not a valid date for the mask '%2'"}},
    {M::CannotOpenFile,
     {"Não foi possível abrir o arquivo \"%1\". %2", "No se pudo abrir el archivo \"%1\". %2",
      "Cannot open file \"%1\". %2"}},
    {M::CannotWriteFile,
     {"Não foi possível gravar o arquivo \"%1\"", "No se pudo escribir el archivo \"%1\"", "Cannot write the file \"%1\""}},
    {M::CannotWriteFileReason,
     {"Não foi possível gravar o arquivo \"%1\": %2", "No se pudo escribir el archivo \"%1\": %2",
      "Cannot write the file \"%1\": %2"}},
    {M::FileNotOwnRegular,
     {"o nome já existe e não é um arquivo comum deste usuário (é um link, uma pasta ou um arquivo de outro usuário); "
      "nada foi gravado nele",
      "el nombre ya existe y no es un archivo común de este usuario (es un enlace, una carpeta o un archivo de otro "
      "usuario); no se escribió nada en él",
      "the name exists and is not a regular file of this user's (it is a link, a folder or another user's file); "
      "nothing was written to it"}},
    {M::FileHasOtherNames,
     {"o arquivo tem outro nome além deste (um link físico); nada foi gravado nele, para que o outro nome não o receba",
      "el archivo tiene otro nombre además de este (un enlace físico); no se escribió nada en él, para que el otro nombre "
      "no lo reciba",
      "the file has another name besides this one (a hard link); nothing was written to it, so that the other name does "
      "not receive it"}},
    {M::FileFailNoFolder,
     {"a pasta onde ele seria gravado não existe", "la carpeta donde se escribiría no existe",
      "the folder it would be written in does not exist"}},
    {M::FileFailNotAllowed,
     {"o usuário não tem permissão para gravar nessa pasta", "el usuario no tiene permiso para escribir en esa carpeta",
      "the user may not write in that folder"}},
    {M::FileFailIsFolder, {"o nome é de uma pasta", "el nombre es de una carpeta", "the name is a folder's"}},
    {M::FileFailDiskFull, {"o disco está cheio", "el disco está lleno", "the disk is full"}},
    {M::FileFailQuota,
     {"a cota de disco do usuário acabou", "la cuota de disco del usuario se agotó", "the user's disk quota is used up"}},
    {M::FileFailTooBig,
     {"o arquivo passou do tamanho que o sistema permite", "el archivo superó el tamaño que el sistema permite",
      "the file grew past the size the system allows"}},
    {M::FileFailReadOnly, {"o disco só permite leitura", "el disco solo permite lectura", "the disk is read-only"}},
    {M::FileFailNameTooLong, {"o nome é longo demais", "el nombre es demasiado largo", "the name is too long"}},
    {M::FileFailLinkLoop,
     {"o caminho passa por links demais", "la ruta pasa por demasiados enlaces", "the path goes through too many links"}},
    {M::FileFailDisk, {"houve uma falha do disco", "hubo una falla del disco", "the disk failed"}},
    {M::FileCannotOpenKind, {"Não foi possível abrir %1 \"%2\". %3", "No se pudo abrir %1 \"%2\". %3", "Cannot open %1 \"%2\". %3"}},
    {M::FileCannotReadKind, {"Não foi possível ler %1 \"%2\". %3", "No se pudo leer %1 \"%2\". %3", "Cannot read %1 \"%2\". %3"}},
    {M::FileReasonMissing,
     {"Não há arquivo com esse nome.", "No hay ningún archivo con ese nombre.", "There is no file by that name."}},
    {M::FileReasonNotAllowed,
     {"O usuário não tem permissão para lê-lo.", "El usuario no tiene permiso para leerlo.", "The user may not read it."}},
    {M::FileReasonLinkLoop,
     {"O caminho passa por links demais (um link que leva de volta a si mesmo).",
      "La ruta pasa por demasiados enlaces (un enlace que lleva de vuelta a sí mismo).",
      "The path goes through too many links (a link that leads back to itself)."}},
    {M::FileReasonNameTooLong, {"O nome é longo demais.", "El nombre es demasiado largo.", "The name is too long."}},
    {M::FileReasonNotRegular,
     {"Não é um arquivo comum, e sim %1.", "No es un archivo común, sino %1.", "It is not a regular file but %1."}},
    {M::FileReasonTooLarge,
     {"Tem %1, acima do limite de %2.", "Tiene %1, por encima del límite de %2.", "It holds %1, above the limit of %2."}},
    {M::FileReasonGrew,
     {"Passou do limite de %1 enquanto era lido.", "Superó el límite de %1 mientras se leía.",
      "It grew past the limit of %1 while it was read."}},
    {M::FileTypeFolder, {"uma pasta", "una carpeta", "a folder"}},
    {M::FileTypeFifo, {"um pipe nomeado (FIFO)", "una tubería con nombre (FIFO)", "a named pipe (FIFO)"}},
    {M::FileTypeDevice, {"um dispositivo", "un dispositivo", "a device"}},
    {M::FileTypeSocket, {"um socket", "un socket", "a socket"}},
    {M::FileTypeOther, {"um objeto especial do sistema", "un objeto especial del sistema", "a special system object"}},
    {M::FileKindFile, {"o arquivo", "el archivo", "the file"}},
    {M::FileKindReturn, {"o arquivo de retorno", "el archivo de retorno", "the return file"}},
    {M::FileKindCertificate, {"o arquivo do certificado", "el archivo del certificado", "the certificate file"}},
    {M::FileKindPrivateKey, {"o arquivo da chave privada", "el archivo de la clave privada", "the private key file"}},
    {M::FileKindPfx, {"o arquivo PFX", "el archivo PFX", "the PFX file"}},
    {M::FileKindCaCertificates,
     {"o arquivo das autoridades certificadoras (CA)", "el archivo de las autoridades de certificación (CA)",
      "the file of certificate authorities (CA)"}},
    {M::FileKindSpreadsheet, {"a planilha", "la planilla", "the spreadsheet"}},
    {M::FileKindSpreadsheetText,
     {"o texto convertido da planilha", "el texto convertido de la planilla", "the spreadsheet's converted text"}},
    {M::FileKindSettings, {"o arquivo de configurações", "el archivo de configuración", "the settings file"}},
    {M::FileKindTranslations, {"o arquivo de traduções", "el archivo de traducciones", "the translations file"}},
    {M::FileKindImage, {"a imagem", "la imagen", "the image"}},
    {M::CannotPrintOn,
     {"Não foi possível imprimir em \"%1\".", "No se pudo imprimir en \"%1\".", "Cannot print on \"%1\"."}},
    {M::PrinterNotFound,
     {"Impressora \"%1\" não encontrada.", "Impresora \"%1\" no encontrada.", "Printer \"%1\" not found."}},
    {M::NoPagesToPrint, {"Não há páginas para imprimir.", "No hay páginas para imprimir.", "There are no pages to print."}},
    {M::InvalidLineSpacing,
     {"Espaçamento de linhas inválido: ordinal %1", "Espaciado de líneas no válido: ordinal %1",
      "Invalid line spacing ordinal %1"}},
    {M::InvalidPitch,
     {"Passo de caracteres inválido: ordinal %1", "Paso de caracteres no válido: ordinal %1", "Invalid pitch ordinal %1"}},
    {M::NoWidgetSupport,
     {"A aplicação hospedeira não tem suporte a janelas (QApplication)",
      "La aplicación anfitriona no tiene soporte de ventanas (QApplication)",
      "The host application has no widget support (QApplication)"}},
    {M::UnknownError, {"Erro desconhecido", "Error desconocido", "Unknown error"}},
    {M::InvalidMaskedInput,
     {"Valor de entrada inválido. Use a tecla Esc para abandonar as alterações",
      "Valor de entrada no válido. Use la tecla Esc para abandonar los cambios",
      "Invalid input value.  Use escape key to abandon changes"}},
    {M::TitleInformation, {"Informação", "Información", "Information"}},
    {M::TitleWarning, {"Aviso", "Advertencia", "Warning"}},
    {M::TitleError, {"Erro", "Error", "Error"}},
    {M::TitleConfirmation, {"Confirmação", "Confirmación", "Confirmation"}},
    {M::PreviewTitle, {"Visualização", "Vista previa", "Preview"}},
    {M::PreviewClose, {"&Sair", "&Salir", "E&xit"}},
    {M::PreviewCloseHint, {"Fechar a janela", "Cerrar la ventana", "Close the window"}},
    {M::PreviewPrint, {"&Imprime", "&Imprimir", "&Print"}},
    {M::PreviewPrintHint, {"Imprimir o relatório", "Imprimir el informe", "Print the report"}},
    {M::PreviewSavePdf, {"Salvar &PDF", "Guardar &PDF", "Save &PDF"}},
    {M::PreviewSavePdfHint, {"Salvar em arquivo PDF", "Guardar en un archivo PDF", "Save to a PDF file"}},
    {M::PreviewFirstPage, {"Primeira página", "Primera página", "First page"}},
    {M::PreviewPriorPage, {"Página anterior", "Página anterior", "Previous page"}},
    {M::PreviewNextPage, {"Próxima página", "Página siguiente", "Next page"}},
    {M::PreviewLastPage, {"Última página", "Última página", "Last page"}},
    {M::PreviewPaging, {"Paginação", "Paginación", "Page"}},
    {M::PreviewGoToPage, {"Ir para a página ...", "Ir a la página ...", "Go to page ..."}},
    {M::PreviewZoom, {"Zoom", "Zoom", "Zoom"}},
    {M::PreviewPageWidth, {"Largura da Página", "Ancho de Página", "Page Width"}},
    {M::PreviewWholePage, {"Página Inteira", "Página Entera", "Whole Page"}},
    {M::PreviewNormalSize, {"Tamanho Normal", "Tamaño Normal", "Normal Size"}},
    {M::PreviewStatus, {"Página %1 de %2", "Página %1 de %2", "Page %1 of %2"}},
    {M::PreviewSaveTitle, {"Salvar PDF", "Guardar PDF", "Save PDF"}},
    {M::PreviewPdfFilter, {"Arquivo PDF (*.pdf)", "Archivo PDF (*.pdf)", "PDF file (*.pdf)"}},
    {M::PreviewPdfWritten, {"Arquivo gravado: %1", "Archivo grabado: %1", "File written: %1"}},
};

// Count_ stands last in the enum, so its value is the number of messages before it. This catches a
// message added without a row. inOrder() alone would not, because it visits just the rows that
// exist: with the last row, PreviewPdfWritten, left out, the others would still be in their
// places.
static_assert(std::size(kTexts) == size_t(PlatformMsg::Count_), "one row per text");

// Compares the rows' ids with their positions and stops at the first difference. Were the rows of
// DatasetClosed (3) and DatasetOpen (4) swapped, the length would still be right, but i = 3 would
// meet id 4 and the result would be false. Being constexpr, it can run inside the static_assert
// below and costs nothing at run time.
constexpr bool inOrder()
{
    // The bound is the table's own length and not Count_, so the loop stays inside the array even
    // while the two differ. In that case the length check above reports the mistake in its own
    // words.
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (size_t(kTexts[i].id) != i)
            return false;
    // Reached when the ids equal their indexes throughout. Together with the matching length this
    // means that the messages below Count_ have exactly one row each, so a doubled id is ruled out
    // as well as a missing one.
    return true;
}
// Stops the build on a misplaced row. Without it a swap would compile, and platformText() would
// return the neighbour's text, such as the refusal for an open dataset where a closed one was
// meant. A new message therefore goes into the enum and into the table at the same place.
static_assert(inOrder(), "rows in the order of PlatformMsg");

// One value for the whole process, reachable from outside through the functions below alone.
// setPlatformLanguage() is the one place that changes it and stores a normalized number, so it
// stays in 1..3. A constant initializes it, so it is valid before the constructors of global
// objects run.
int g_language = 1;

// Decides what an unusable language number becomes. 2 and 3 stay as they are, while 0, 4 and -1
// become 1, and the caller is not told. The result minus one is 0, 1 or 2, an index that exists in
// Row::texts. A fourth language would need the limit here and the size of that array changed
// together.
int normalized(int language)
{
    // Both ends are tested because the number is signed: 0 would lead to column -1 and 4 to column
    // 3, both outside the array.
    return language >= 1 && language <= 3 ? language : 1;
}

}  // namespace

// Does the lookup without touching the active language, so a caller can fetch a text in another
// language and has nothing to restore afterwards. Markers come back unfilled and the caller fills
// them with arg(), as DataSet::field() does with a field's name. A text with two markers takes two
// chained calls, since arg() replaces the lowest-numbered marker left: for LocateMismatch the
// first call fills %1 and the second %2.
QString platformText(PlatformMsg id, int language)
{
    // The cast to an unsigned type turns a negative id into a very large index, so the single
    // upper test below covers both ends of the range.
    const size_t i = size_t(id);
    // Count_ equals the number of rows and ends up here too, as does a number outside the enum
    // that was cast to it. The caller gets a null QString and no exception.
    if (i >= std::size(kTexts))
        return {};
    // For DatasetEmpty (5) in language 2 this reads row 5, column 1, the Spanish text. The
    // accented letters take more than one byte in the literals, so they must be decoded as UTF-8;
    // read as Latin-1, one such letter would become two wrong characters. The result is a copy and
    // does not point into the table.
    return QString::fromUtf8(kTexts[i].texts[normalized(language) - 1]);
}

// Fixes the wording at the moment of the call. A caption already set, or a message already stored
// in a zorla::Error, keeps its language when the active one changes later; to follow the change it
// has to be fetched again.
QString platformText(PlatformMsg id)
{
    // The number passes through normalized() a second time there, which leaves it unchanged
    // because the setter has already brought it into range.
    return platformText(id, g_language);
}

// Affects the one-argument lookups that follow. It sends no signal, so a window that already shows
// texts has to be refreshed by other means.
void setPlatformLanguage(int language)
{
    // Normalizing when storing, and not just when looking up, makes platformLanguage() report the
    // language really in use: after setPlatformLanguage(7) it returns 1 and not 7.
    g_language = normalized(language);
}

// The number returned is already normalized, so a caller can save it, switch the language for a
// while and hand it back to setPlatformLanguage() to restore the earlier state.
int platformLanguage()
{
    return g_language;
}

}  // namespace zorla
