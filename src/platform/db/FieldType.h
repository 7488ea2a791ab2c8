#pragma once

namespace zorla::db {

// The kinds of value a field or parameter holds. Every NUMBER of the ERP's database reads as Float.
enum class FieldType { Unknown, String, Integer, Float, Boolean, Date, DateTime, Time, Memo, Blob };

}  // namespace zorla::db
