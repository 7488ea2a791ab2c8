#pragma once
// The platform layer's own texts that reach a user (the data layer's and the page printer's refusals, the
// message boxes' captions, the page-printer preview's captions), in Portuguese, Spanish and English, from
// one table. The active language follows the language dispatcher of the data module; Portuguese until
// it is set.
//
// Readers and tests compare against platformText(): a text's wording lives only in the table.

#include <QString>

namespace zorla {

enum class PlatformMsg {
    // data layer
    FieldNotFound,          // %1 field name
    ParameterNotFound,      // %1 parameter name
    ParameterInvalidDate,   // %1 parameter name
    DatasetClosed,
    DatasetOpen,
    DatasetEmpty,
    DatasetReadOnly,
    DatasetNotEditing,
    FieldReadOnly,          // %1 field name
    DuplicateFieldName,     // %1 field name
    RecordNotFound,
    RowGone,
    LocateMismatch,         // %1 fields, %2 values
    CachedUpdatesPending,
    DatabaseNotFound,       // %1 database name
    NoSqlStatement,
    NoResultSet,
    NoConnectionGiven,
    ConnectionNotOpen,      // %1 the connection's state
    ParamsWhileConnected,   // %1 database name
    TransactionRolledBack,
    ConnectionLost,         // the user's text; libpq's own goes to the log
    ConnectionLostCommitUnknown,  // the loss met the commit itself: stored or not, unknown
    ConnectionLostAfterCommit,    // the loss came after the commit, in the screen's re-read
    // conversions of typed or read text (%1 the text as given)
    InvalidInteger,
    InvalidFloat,
    InvalidDate,
    InvalidTime,
    InvalidDateTime,
    InvalidBoolean,
    InvalidDateForMask,     // %1 the text, %2 the mask
    // files, printing and output
    CannotOpenFile,         // %1 path, %2 reason
    CannotWriteFile,        // %1 path
    CannotWriteFileReason,  // %1 path, %2 reason
    FileNotOwnRegular,      // the reason: a name that is a link or another account's file
    FileHasOtherNames,      // the reason: a file that has another name too (a hard link)
    FileFailNoFolder,       // the reasons of a write the system refused, by its error: ENOENT, ENOTDIR
    FileFailNotAllowed,     // EACCES, EPERM
    FileFailIsFolder,       // EISDIR
    FileFailDiskFull,       // ENOSPC
    FileFailQuota,          // EDQUOT
    FileFailTooBig,         // EFBIG
    FileFailReadOnly,       // EROFS
    FileFailNameTooLong,    // ENAMETOOLONG
    FileFailLinkLoop,       // ELOOP
    FileFailDisk,           // EIO
    FileCannotOpenKind,     // %1 what the file is (FileKind*), %2 path, %3 reason (FileReason*)
    FileCannotReadKind,     // %1 what the file is, %2 path, %3 reason
    FileReasonMissing,
    FileReasonNotAllowed,
    FileReasonLinkLoop,
    FileReasonNameTooLong,
    FileReasonNotRegular,   // %1 what it is instead (FileType*)
    FileReasonTooLarge,     // %1 its size, %2 the limit
    FileReasonGrew,         // %1 the limit
    FileTypeFolder,
    FileTypeFifo,
    FileTypeDevice,
    FileTypeSocket,
    FileTypeOther,
    FileKindFile,
    FileKindReturn,
    FileKindCertificate,
    FileKindPrivateKey,
    FileKindPfx,
    FileKindCaCertificates,
    FileKindSpreadsheet,
    FileKindSpreadsheetText,
    FileKindSettings,
    FileKindTranslations,
    FileKindImage,
    CannotPrintOn,          // %1 printer name
    PrinterNotFound,        // %1 printer name
    NoPagesToPrint,
    InvalidLineSpacing,     // %1 ordinal
    InvalidPitch,           // %1 ordinal
    // application and controls
    NoWidgetSupport,
    UnknownError,
    InvalidMaskedInput,
    TitleInformation,
    TitleWarning,
    TitleError,
    TitleConfirmation,
    // page-printer preview
    PreviewTitle,
    PreviewClose,
    PreviewCloseHint,
    PreviewPrint,
    PreviewPrintHint,
    PreviewSavePdf,
    PreviewSavePdfHint,
    PreviewFirstPage,
    PreviewPriorPage,
    PreviewNextPage,
    PreviewLastPage,
    PreviewPaging,
    PreviewGoToPage,
    PreviewZoom,
    PreviewPageWidth,
    PreviewWholePage,
    PreviewNormalSize,
    PreviewStatus,          // %1 page, %2 page count
    PreviewSaveTitle,
    PreviewPdfFilter,
    PreviewPdfWritten,
    Count_
};

// The text in the active language.
QString platformText(PlatformMsg id);
// The text in a given language (1 Portuguese, 2 Spanish, 3 English; another number: Portuguese).
QString platformText(PlatformMsg id, int language);

// The language of the platform's texts; a number outside 1..3 selects Portuguese.
void setPlatformLanguage(int language);
int platformLanguage();

}  // namespace zorla
