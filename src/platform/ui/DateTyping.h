#pragma once
// Dates typed into a date edit as the platform's masked date edit takes them. Qt's date edit types into one
// section at a time and moves a day its month lacks to another day ("31" then "02" gives the 28th), jumps a
// section on a separator and steps through the sections on Tab. Once installed, every digit typed goes into a
// date the edit holds apart until it is whole: from the section the cursor is in (the day after a Tab, the
// whole text selected or the blank of a NULL date), each section taking its digits in turn ("31022025" and
// "31/02/2025" alike; a day from 4 on and a month from 2 on take one digit, a separator completes a section
// typed in part: "5/3/2025" is 05/03/2025), shown as typed ("31/02/20__") until it is settled:
// - by its year's last digit, or by leaving the edit (Tab, Enter, a click elsewhere, the focus going away):
//   sections not typed stay as the edit showed them (a day typed alone stays in the month and year shown);
// - a date that does not exist (31/02/2025, a year typed in part, a date before the edit's lowest) is
//   refused: the platform's beep and a message naming what was typed, and the date shown before the typing
//   comes back, never another one; the rest of the refused date's keys are swallowed;
// - Escape abandons the typing; Backspace takes the last digit back.
// One Tab (Shift+Tab) settles the date and leaves the edit for the next (previous) control, as a text edit does, a
// refused date included (the date before stays); the sections are
// reached with the arrows and the mouse.
//
//     ui::typeDatesOverSelection(edit);

class QDateTimeEdit;

namespace zorla::ui {

// Installs the behaviour on edit (a child object lives as long as the edit). The edit's first section
// must be the day, its second the month and its third the year (dd/MM/yyyy, the platform's format).
// With firstKeyStarts (a grid cell's editor, opened by the key typed over the cell), the first key
// typed, if a digit, starts a new date from the day, as a text cell's first key replaces its text.
void typeDatesOverSelection(QDateTimeEdit* edit, bool firstKeyStarts = false);

// Settles a date being typed into edit, as leaving the edit does (a save that reads the edit while the user
// is still typing): true when the edit shows a date the user typed, or nothing was being typed; false when
// the date typed was refused (the message shown, the date before it back).
bool finishDateTyping(QDateTimeEdit* edit);

}  // namespace zorla::ui
