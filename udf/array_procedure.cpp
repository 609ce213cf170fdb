// The procedure that loads a saved array back into its column, as a
// Firebird 3 UDR module entry in this same library:
//
//   VORL_PUT_ARRAY(RELATION_NAME, FIELD_NAME, ROW_KEY, DATA)
//     EXTERNAL NAME 'vorl_udf.dll!put_array' ENGINE UDR
//
// Firebird 3 takes no blob for an array column through SQL; the only way in
// is a slice written through the attachment. So the procedure reads the
// column's element type and bounds from the target catalogue, checks the
// saved bytes against them, writes the elements as one slice and sets the
// row's column, found by its RDB$DB_KEY, to the new array. Every failure,
// whatever the input, is raised as a Firebird error naming the column.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <firebird/Interface.h>

#include "stored_array.h"

#if defined(_WIN32)
#define VORL_UDR_EXPORT __declspec(dllexport)
#else
#define VORL_UDR_EXPORT __attribute__((visibility("default")))
#endif

namespace vorl_udf {
namespace {

using Firebird::FbException;
using Firebird::IAttachment;
using Firebird::IMessageMetadata;
using Firebird::ITransaction;
using Firebird::ThrowStatusWrapper;

// Dialect 3 reads double-quoted text as an identifier, which the names built by Quoted depend on.
constexpr unsigned kDialect = 3;
// open() refuses a row key of another length, and SetBytes later demands that the RDB$DB_KEY
// parameter has the same size.
constexpr std::size_t kRowKeyBytes = 8;
constexpr unsigned kSegmentBytes = 32768;

// Procedure parameters, in declaration order.
enum Parameter : unsigned { kRelationName, kFieldName, kRowKey, kData, kParameterCount };

// The casts make each column an SQL_LONG, the one type Message::Integer accepts. The field type
// has no COALESCE, so a missing type stays null and ReadColumn rejects the column. ReadColumn
// takes the values by position, so the order here must match it.
const char* const kColumnQuery =
    "SELECT CAST(F.RDB$FIELD_TYPE AS INTEGER), CAST(COALESCE(F.RDB$FIELD_SCALE, 0) AS INTEGER), "
    "CAST(COALESCE(F.RDB$FIELD_LENGTH, 0) AS INTEGER), CAST(COALESCE(F.RDB$CHARACTER_SET_ID, 0) AS INTEGER), "
    "CAST(COALESCE(F.RDB$DIMENSIONS, 0) AS INTEGER) "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ?";
// ReadColumn compares each dimension number with the count of bounds gathered so far, so the rows
// have to arrive in ascending order.
const char* const kBoundsQuery =
    "SELECT CAST(D.RDB$DIMENSION AS INTEGER), CAST(D.RDB$LOWER_BOUND AS INTEGER), "
    "CAST(D.RDB$UPPER_BOUND AS INTEGER) "
    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELD_DIMENSIONS D ON D.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ? ORDER BY 1";

// The vector holds just the address of the text, so message is a local that stays alive while the
// exception is built from it.
[[noreturn]] void Raise(ThrowStatusWrapper* status, const std::string& text) {
  const std::string message = "VORL_PUT_ARRAY: " + text;
  const ISC_STATUS vector[] = {isc_arg_gds, isc_random, isc_arg_string,
                               reinterpret_cast<ISC_STATUS>(message.c_str()), isc_arg_end};
  throw FbException(status, vector);
}

// Firebird interfaces are reference counted and are given back with their own release(), not with
// delete. Don't confuse that with release() on the unique_ptr, which merely lets go of the
// pointer.
template <typename T>
struct Releaser {
  void operator()(T* object) const {
    if (object != nullptr) object->release();
  }
};
template <typename T>
using Owned = std::unique_ptr<T, Releaser<T>>;

// Doubles embedded quotes so that the whole name remains one identifier: A"B becomes "A""B". Case
// is kept, matching the exact comparison in the catalogue queries.
std::string Quoted(std::string_view name) {
  std::string text = "\"";
  for (char c : name) text += c == '"' ? std::string("\"\"") : std::string(1, c);
  return text + "\"";
}

// One message buffer read or filled through its metadata; every field is
// located and measured against the message length before it is touched.
class Message {
 public:
  // Neither the status, the metadata nor a buffer passed in is owned; all three must outlive the
  // message.
  Message(ThrowStatusWrapper* status, IMessageMetadata* metadata, unsigned char* data)
      : status_(status), metadata_(metadata), data_(data), length_(metadata->getMessageLength(status)) {}
  // A zero-filled buffer of its own.
  Message(ThrowStatusWrapper* status, IMessageMetadata* metadata) : Message(status, metadata, nullptr) {
    // The delegated constructor has already set length_. data_ points into owned_, so the vector
    // must not be resized afterwards.
    owned_.assign(length_, 0);
    data_ = owned_.data();
  }

  IMessageMetadata* Metadata() const { return metadata_; }
  unsigned char* Data() const { return data_; }
  unsigned Count() const { return metadata_->getCount(status_); }

  bool IsNull(unsigned index) const { return Read<std::int16_t>(NullOffset(index)) != 0; }
  void SetNotNull(unsigned index) { Write<std::int16_t>(NullOffset(index), 0); }

  std::optional<std::string> Text(unsigned index) const {
    if (IsNull(index)) return std::nullopt;
    const unsigned type = Type(index);
    const unsigned length = metadata_->getLength(status_, index);
    // A CHAR comes back at its full declared length, trailing spaces included.
    if (type == SQL_TEXT) return std::string(reinterpret_cast<const char*>(Field(index, length)), length);
    if (type != SQL_VARYING) throw ArrayDataError("parameter " + std::to_string(index + 1) + " is not text");
    // The declared length of a VARCHAR leaves out its two-byte length prefix, hence the extra 2
    // here and in SetText.
    const unsigned char* field = Field(index, length + 2);
    const unsigned used = static_cast<unsigned>(field[0] | field[1] << 8);
    // The prefix is data from the message, so it is held against the declared length before that
    // many bytes are copied.
    if (used > length) throw ArrayDataError("parameter " + std::to_string(index + 1) + " is longer than declared");
    return std::string(reinterpret_cast<const char*>(field + 2), used);
  }

  std::optional<ISC_QUAD> Quad(unsigned index) const {
    if (IsNull(index)) return std::nullopt;
    ISC_QUAD quad;
    std::memcpy(&quad, Field(index, sizeof quad), sizeof quad);
    return quad;
  }

  std::optional<std::int32_t> Integer(unsigned index) const {
    if (IsNull(index)) return std::nullopt;
    if (Type(index) != SQL_LONG) throw ArrayDataError("catalogue column is not an integer");
    return Read<std::int32_t>(Offset(index, sizeof(std::int32_t)));
  }

  // A text parameter: CHAR padded with spaces, VARCHAR with its length.
  void SetText(unsigned index, std::string_view text) {
    const unsigned length = metadata_->getLength(status_, index);
    // Checked ahead of both branches, since each of them copies text.size() bytes into a field of
    // this length.
    if (text.size() > length) throw ArrayDataError("the name " + std::string(text) + " is too long");
    const unsigned type = Type(index);
    if (type == SQL_TEXT) {
      unsigned char* field = Field(index, length);
      std::memset(field, ' ', length);
      std::memcpy(field, text.data(), text.size());
    } else if (type == SQL_VARYING) {
      unsigned char* field = Field(index, length + 2);
      // The prefix is stored low byte first: a text of 300 bytes gives 0x2C, 0x01.
      field[0] = static_cast<unsigned char>(text.size() & 0xff);
      field[1] = static_cast<unsigned char>(text.size() >> 8);
      std::memcpy(field + 2, text.data(), text.size());
    } else {
      throw ArrayDataError("unexpected parameter type " + std::to_string(type));
    }
    SetNotNull(index);
  }

  // A field of exactly these bytes and this type.
  void SetBytes(unsigned index, unsigned type, const void* bytes, unsigned size) {
    // The size must match exactly, with no padding or cutting: an array id or a row key has no
    // meaning in part.
    if (Type(index) != type || metadata_->getLength(status_, index) != size) {
      throw ArrayDataError("unexpected type of parameter " + std::to_string(index + 1));
    }
    std::memcpy(Field(index, size), bytes, size);
    SetNotNull(index);
  }

 private:
  // The lowest bit of an SQL type code only says that the field may be null. Clearing it turns 449
  // into 448, SQL_VARYING, so the comparisons elsewhere need one constant per type.
  unsigned Type(unsigned index) const { return metadata_->getType(status_, index) & ~1u; }

  unsigned Offset(unsigned index, unsigned size) const {
    const unsigned offset = metadata_->getOffset(status_, index);
    // Subtracting instead of adding offset and size keeps the test free of unsigned overflow. In a
    // 20-byte message, offset 16 with size 8 fails because 8 is more than the 4 bytes left.
    if (offset > length_ || size > length_ - offset) throw ArrayDataError("message field outside its message");
    return offset;
  }
  unsigned NullOffset(unsigned index) const {
    const unsigned offset = metadata_->getNullOffset(status_, index);
    if (offset > length_ || sizeof(std::int16_t) > length_ - offset) {
      throw ArrayDataError("message field outside its message");
    }
    return offset;
  }
  unsigned char* Field(unsigned index, unsigned size) const { return data_ + Offset(index, size); }

  template <typename T>
  T Read(unsigned offset) const {
    // Copied through memcpy because an offset into a byte buffer need not suit the alignment of T.
    T value;
    std::memcpy(&value, data_ + offset, sizeof value);
    return value;
  }
  template <typename T>
  void Write(unsigned offset, T value) {
    std::memcpy(data_ + offset, &value, sizeof value);
  }

  ThrowStatusWrapper* status_;
  IMessageMetadata* metadata_;
  unsigned char* data_;
  unsigned length_;
  std::vector<unsigned char> owned_;
};

// Carries out one load inside the attachment and transaction of the calling context, so the new
// array and the row update belong to the caller's transaction. The loader commits nothing itself.
// Its checks throw ArrayDataError, which PutArray::open turns into a Firebird error.
class ArrayLoader {
 public:
  ArrayLoader(ThrowStatusWrapper* status, Firebird::IExternalContext* context)
      : status_(status),
        attachment_(context->getAttachment(status)),
        transaction_(context->getTransaction(status)) {}

  // The column description comes first because the slice description, the size limit for the blob
  // and the element conversion are all derived from it. The saved bytes are read and converted
  // before putSlice, so bad input is refused before an array is created.
  void Load(const std::string& relation, const std::string& field, const std::string& rowKey, ISC_QUAD data) {
    const ArrayColumn column = ReadColumn(relation, field);
    const std::vector<std::uint8_t> sdl = WholeArraySlice(column);
    const std::vector<std::uint8_t> saved = ReadBlob(data, MaximumSavedLength(column), column);
    std::vector<std::uint8_t> slice = SliceElements(StoredElements(saved, column), column);
    // A zero id asks the server for a new array; putSlice stores the id it was given here, and
    // SetColumn then puts it in the row.
    ISC_QUAD arrayId = {0, 0};
    attachment_->putSlice(status_, transaction_.get(), &arrayId, static_cast<unsigned>(sdl.size()), sdl.data(), 0,
                          nullptr, static_cast<int>(slice.size()), slice.data());
    SetColumn(column, rowKey, arrayId);
  }

 private:
  // Callers ask for the statement's metadata right after preparing, so it is fetched along with
  // the prepare.
  Owned<Firebird::IStatement> Prepare(const std::string& sql) {
    return Owned<Firebird::IStatement>(attachment_->prepare(
        status_, transaction_.get(), 0, sql.c_str(), kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
  }

  // Rows of a catalogue query whose two parameters are the relation and
  // field names; every column an INTEGER.
  std::vector<std::vector<std::optional<std::int32_t>>> QueryNames(const char* sql, const std::string& relation,
                                                                   const std::string& field) {
    Owned<Firebird::IStatement> statement = Prepare(sql);
    Owned<IMessageMetadata> inputMetadata(statement->getInputMetadata(status_));
    Owned<IMessageMetadata> outputMetadata(statement->getOutputMetadata(status_));
    Message input(status_, inputMetadata.get());
    // Bound by position: both catalogue queries compare the relation name first and the field name
    // second.
    input.SetText(0, relation);
    input.SetText(1, field);
    Message output(status_, outputMetadata.get());
    Owned<Firebird::IResultSet> cursor(statement->openCursor(status_, transaction_.get(), input.Metadata(),
                                                             input.Data(), output.Metadata(), 0));
    std::vector<std::vector<std::optional<std::int32_t>>> rows;
    // The one output buffer is overwritten by each fetch, so the values are copied into a row
    // before the next one.
    while (cursor->fetchNext(status_, output.Data()) == Firebird::IStatus::RESULT_OK) {
      std::vector<std::optional<std::int32_t>> row;
      for (unsigned column = 0; column < output.Count(); ++column) row.push_back(output.Integer(column));
      rows.push_back(std::move(row));
    }
    cursor->close(status_);
    // A successful close() already gives the interface back, so the pointer is dropped without a
    // second release. If close() throws, this line is not reached and the Releaser still does its
    // work.
    cursor.release();
    return rows;
  }

  ArrayColumn ReadColumn(const std::string& relation, const std::string& field) {
    ArrayColumn column;
    column.relation = relation;
    column.field = field;
    const auto described = QueryNames(kColumnQuery, relation, field);
    // No row means the relation or field name is unknown. The type is the one value without a
    // default, so it is tested before being dereferenced below.
    if (described.size() != 1 || described[0].size() != 5 || !described[0][0]) {
      throw ArrayDataError("there is no column " + relation + "." + field);
    }
    const auto& row = described[0];
    column.fieldType = *row[0];
    column.scale = row[1].value_or(0);
    column.length = row[2].value_or(0);
    column.characterSet = row[3].value_or(0);
    const std::int32_t dimensions = row[4].value_or(0);
    if (dimensions <= 0) throw ArrayDataError("column " + relation + "." + field + " is not an array");
    for (const auto& bounds : QueryNames(kBoundsQuery, relation, field)) {
      // The dimensions must be 0, 1, ... in order, each with both bounds.
      if (bounds.size() != 3 || bounds[0] != static_cast<std::int32_t>(column.bounds.size()) || !bounds[1] ||
          !bounds[2]) {
        // With rows for dimensions 0 and 2, the second is compared with a count of 1 and ends
        // here.
        throw ArrayDataError("column " + relation + "." + field + " has incomplete dimensions");
      }
      column.bounds.push_back({*bounds[1], *bounds[2]});
    }
    // Catches dimensions missing at the end, which the loop can't notice: three declared with rows
    // 0 and 1 leave two bounds.
    if (column.bounds.size() != static_cast<std::size_t>(dimensions)) {
      throw ArrayDataError("column " + relation + "." + field + " has incomplete dimensions");
    }
    return column;
  }

  // Gathers the whole blob in memory, refusing it as soon as it would pass the limit, so the size
  // of the blob can't drive the allocation. A segment larger than the buffer arrives over several
  // calls, and the loop simply goes on.
  std::vector<std::uint8_t> ReadBlob(ISC_QUAD id, std::uint64_t limit, const ArrayColumn& column) {
    Owned<Firebird::IBlob> blob(attachment_->openBlob(status_, transaction_.get(), &id, 0, nullptr));
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> segment(kSegmentBytes);
    for (;;) {
      unsigned got = 0;
      const int result = blob->getSegment(status_, kSegmentBytes, segment.data(), &got);
      if (result == Firebird::IStatus::RESULT_NO_DATA) break;
      // Tested before the insert. With a limit of 40000, reads of 32768 and 7232 bytes fit
      // exactly, and one more byte is refused.
      if (got > kSegmentBytes || bytes.size() + got > limit) {
        throw ArrayDataError("the saved array for " + column.relation + "." + column.field +
                             " is longer than the column's array");
      }
      bytes.insert(bytes.end(), segment.begin(), segment.begin() + got);
    }
    blob->close(status_);
    // As with the cursor, close() has given the blob back, so only the pointer is let go.
    blob.release();
    return bytes;
  }

  void SetColumn(const ArrayColumn& column, const std::string& rowKey, ISC_QUAD arrayId) {
    // Identifiers can't be statement parameters, so the names go into the text through Quoted,
    // while the array id and the row key are bound as values.
    Owned<Firebird::IStatement> statement =
        Prepare("UPDATE " + Quoted(column.relation) + " SET " + Quoted(column.field) + " = ? WHERE RDB$DB_KEY = ?");
    Owned<IMessageMetadata> inputMetadata(statement->getInputMetadata(status_));
    Message input(status_, inputMetadata.get());
    input.SetBytes(0, SQL_ARRAY, &arrayId, sizeof arrayId);
    input.SetBytes(1, SQL_TEXT, rowKey.data(), static_cast<unsigned>(rowKey.size()));
    statement->execute(status_, transaction_.get(), input.Metadata(), input.Data(), nullptr, nullptr);
    // An UPDATE that finds no row is not an error to the server. Without this count, a stale row
    // key would pass as a successful load.
    if (statement->getAffectedRecords(status_) != 1) {
      throw ArrayDataError("the row for " + column.relation + "." + column.field + " is not there");
    }
  }

  ThrowStatusWrapper* status_;
  Owned<IAttachment> attachment_;
  Owned<ITransaction> transaction_;
};

// An executable procedure: it returns no rows.
class NoRows : public Firebird::IExternalResultSetImpl<NoRows, ThrowStatusWrapper> {
 public:
  void dispose() override { delete this; }
  // Reports the end at the first fetch; the work was already done in PutArray::open.
  FB_BOOLEAN fetch(ThrowStatusWrapper*) override { return FB_FALSE; }
};

// Runs the whole load in open(), before a result set exists. The routine metadata is borrowed from
// the engine and must stay valid as long as this object.
class PutArray : public Firebird::IExternalProcedureImpl<PutArray, ThrowStatusWrapper> {
 public:
  explicit PutArray(Firebird::IRoutineMetadata* metadata) : metadata_(metadata) {}

  void dispose() override { delete this; }
  void getCharSet(ThrowStatusWrapper*, Firebird::IExternalContext*, char*, unsigned) override {}

  Firebird::IExternalResultSet* open(ThrowStatusWrapper* status, Firebird::IExternalContext* context, void* in,
                                     void*) override {
    try {
      Owned<IMessageMetadata> metadata(metadata_->getInputMetadata(status));
      // Wraps the engine's own buffer without copying it; the metadata above is declared first so
      // that it outlives the message.
      const Message input(status, metadata.get(), static_cast<unsigned char*>(in));
      // The count is settled before the fields are read, because the parameter values serve as
      // field indexes.
      if (input.Count() != kParameterCount) Raise(status, "declared with the wrong parameters");
      const auto relation = input.Text(kRelationName);
      const auto field = input.Text(kFieldName);
      const auto rowKey = input.Text(kRowKey);
      const auto data = input.Quad(kData);
      // Both names are needed first, since the later messages name the column.
      if (!relation || !field) Raise(status, "needs a relation and a field name");
      const std::string column = *relation + "." + *field;
      if (!rowKey || rowKey->size() != kRowKeyBytes) {
        Raise(status, "no row to load the array of " + column + " into: its INSERT failed");
      }
      if (!data) Raise(status, "the saved array for " + column + " could not be read from its blob data file");
      ArrayLoader(status, context).Load(*relation, *field, *rowKey, *data);
    } catch (const FbException&) {
      // Keeps errors from the server and from Raise as they are; without this handler they would
      // fall to a later one and lose their text.
      throw;
    } catch (const std::exception& error) {
      Raise(status, error.what());
    } catch (...) {
      Raise(status, "unexpected failure");
    }
    return new NoRows;
  }

 private:
  Firebird::IRoutineMetadata* metadata_;
};

class PutArrayFactory : public Firebird::IUdrProcedureFactoryImpl<PutArrayFactory, ThrowStatusWrapper> {
 public:
  // The one instance is static.
  void dispose() override {}
  void setup(ThrowStatusWrapper*, Firebird::IExternalContext*, Firebird::IRoutineMetadata*,
             Firebird::IMetadataBuilder*, Firebird::IMetadataBuilder*) override {}
  // Makes one PutArray per request; each deletes itself in dispose(), unlike the factory.
  Firebird::IExternalProcedure* newItem(ThrowStatusWrapper*, Firebird::IExternalContext*,
                                        Firebird::IRoutineMetadata* metadata) override {
    return new PutArray(metadata);
  }
};

// The UDR engine and the module tell each other when one of them goes away
// first: the engine sets our flag when it lets the module go, and we set
// its flag when the library is unloaded behind its back.
struct UnloadFlags {
  FB_BOOLEAN engineLetGo = FB_FALSE;
  FB_BOOLEAN* moduleGone = nullptr;
  // Runs when the library's statics are destroyed. Once the engine has let go, its flag may no
  // longer exist, so it is written only while engineLetGo is still false.
  ~UnloadFlags() {
    if (!engineLetGo && moduleGone != nullptr) *moduleGone = FB_TRUE;
  }
};

}  // namespace
}  // namespace vorl_udf

// Entry point the UDR engine looks up by name on loading the library. It hands over the address of
// our flag in return for theirs, and the name registered here must be the one used after the '!'
// in EXTERNAL NAME.
extern "C" VORL_UDR_EXPORT FB_BOOLEAN* firebird_udr_plugin(Firebird::IStatus* status, FB_BOOLEAN* theirUnloadFlag,
                                                           Firebird::IUdrPlugin* plugin) {
  // Static because the engine keeps using the factory and the returned flag address after this
  // call ends.
  static vorl_udf::PutArrayFactory putArray;
  static vorl_udf::UnloadFlags flags;
  flags.moduleGone = theirUnloadFlag;
  Firebird::CheckStatusWrapper checked(status);
  plugin->registerProcedure(&checked, "put_array", &putArray);
  return &flags.engineLetGo;
}
