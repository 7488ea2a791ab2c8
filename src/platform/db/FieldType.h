#pragma once
// The kinds of value a field or parameter holds. Every NUMBER of the ERP's database reads as Float.
// TextList and FloatList are parameters only: a list bound as one array parameter (text[], numeric[]).

namespace zorla::db {

enum class FieldType { Unknown, String, Integer, Float, Boolean, Date, DateTime, Time, Memo, Blob, TextList, FloatList };

}  // namespace zorla::db
