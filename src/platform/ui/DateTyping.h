#pragma once
// Digits typed over a date edit's selection, as a masked date edit takes them. Qt's date edit types only
// into one section at a time: with the whole text selected (Ctrl+A, a click that selects all) or with a
// blank special text shown, a digit changes nothing. Once installed, a digit typed over more than one
// section, or over the blank, starts a new date from the day section: "20122026" gives 20/12/2026.
// While such a date is typed, a day that its month cannot have (31/02) is refused with the platform's
// beep and the date shown before the typing comes back; Qt would have moved it to the month's last day.
//
//     ui::typeDatesOverSelection(edit);

class QDateTimeEdit;

namespace zorla::ui {

// Installs the behaviour on edit (a child object lives as long as the edit). The edit's first section
// must be the day, its second the month and its third the year (dd/MM/yyyy, the platform's format).
// With firstKeyStarts (a grid cell's editor, opened by the key typed over the cell), the first key
// typed, if a digit, also starts a new date, as a text cell's first key replaces its text.
void typeDatesOverSelection(QDateTimeEdit* edit, bool firstKeyStarts = false);

}  // namespace zorla::ui
