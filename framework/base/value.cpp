// Value storage and conversions.
#include "framework/base/value.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace fw {

// Holds one value of changeable type: a tag says which union member is valid. Scalars lie in the
// union itself, a string is built in place in its storage, and vectors and maps are reached
// through an owned pointer. Old content is destroyed by clear() before other content takes its
// place; copies are deep, while moves leave the source as NONE. The typed assignments all build a
// temporary and end in the move assignment. Scalar and string readers convert without changing the
// value, but the non-const container accessors replace content of another type.
const Value Value::Null;

namespace utils {
// Extra fraction digits are cut, not rounded: "3.14159265" has its dot at 1, so firstCut is 9 and
// digitsEnd is 10, and "3.1415926" is parsed. "1.123456789e3" becomes "1.1234567e3", which keeps
// its magnitude.
double atof(const char* text)
{
    // Checked before the std::string is built, because constructing one from a null pointer is
    // undefined.
    if (text == nullptr || text[0] == '\0') return 0.0;
    std::string buffer(text);
    const std::size_t dot = buffer.find('.');
    if (dot != std::string::npos) {
        // Fraction digits past the seventh go; an exponent after them stays.
        const std::size_t firstCut = dot + 1 + 7;
        std::size_t digitsEnd = dot + 1;
        while (digitsEnd < buffer.size() && buffer[digitsEnd] >= '0' && buffer[digitsEnd] <= '9')
            ++digitsEnd;
        if (digitsEnd > firstCut) buffer.erase(firstCut, digitsEnd - firstCut);
    }
    return std::atof(buffer.c_str());
}
} // namespace utils

namespace {
// Float to int truncates; values outside the int range (and NaN) are clamped instead of
// being undefined.
int truncateToInt(double v)
{
    // Only NaN differs from itself. It needs its own test, since both range comparisons below are
    // false for it and it would reach the cast.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Unlike truncateToInt, this wraps negatives and gives 0 for NaN and for magnitudes of 2^32 or
// more. The step through long long makes the wrap well defined: -1.5 truncates to -1 and becomes
// 4294967295.
unsigned int truncateToUnsigned(double v)
{
    if (!(v == v) || v <= -4294967296.0 || v >= 4294967296.0) return 0;
    return static_cast<unsigned int>(static_cast<long long>(v));
}
} // namespace

Value::Value() { _field.intVal = 0; }
Value::Value(unsigned char v) : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(unsigned int v) : _type(Type::UNSIGNED) { _field.unsignedVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
// A null pointer gives an empty STRING, not a NONE value.
Value::Value(const char* v) : _type(Type::STRING) { new (_field.strStorage) std::string(v ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { new (_field.strStorage) std::string(v); }
Value::Value(std::string&& v) : _type(Type::STRING) { new (_field.strStorage) std::string(std::move(v)); }
// The container is a separate object owned by this Value alone, so later changes to v do not show
// here.
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = makeRecycled<ValueVector>(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = makeRecycled<ValueVector>(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = makeRecycled<ValueMap>(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = makeRecycled<ValueMap>(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = makeRecycled<ValueMapIntKey>(v); }
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMapVal = makeRecycled<ValueMapIntKey>(std::move(v));
}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept { moveFrom(other); }

// Expects this to own nothing, since the old content is overwritten without being destroyed. Both
// callers ensure that: one is a constructor, the other calls clear() first.
void Value::moveFrom(Value& other) noexcept
{
    _type = other._type;
    if (other._type == Type::STRING) {
        // A string may point into its own storage, so its bytes cannot simply be copied as the
        // other members are. It is move-constructed here and the emptied source destroyed, because
        // the NONE tag set below stops the source's clear() from doing so.
        new (_field.strStorage) std::string(std::move(other.str()));
        other.str().~basic_string();
    } else {
        // For containers this copies just the pointer; retagging the source as NONE then leaves a
        // single owner.
        _field = other._field;
    }
    other._type = Type::NONE;
    other._field.intVal = 0;
}

Value::~Value() { clear(); }

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        // The copy is complete before the old content goes, so a failed allocation leaves this
        // value unchanged, and other may be an element inside this value's own container.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other) {
        clear();
        moveFrom(other);
    }
    return *this;
}

// Here and in the overloads below, the temporary is built before the move assignment clears the
// old content. The argument may therefore refer to something this value holds, as in assigning a
// value its own vector.
Value& Value::operator=(unsigned char v) { return *this = Value(v); }
Value& Value::operator=(int v) { return *this = Value(v); }
Value& Value::operator=(unsigned int v) { return *this = Value(v); }
Value& Value::operator=(float v) { return *this = Value(v); }
Value& Value::operator=(double v) { return *this = Value(v); }
Value& Value::operator=(bool v) { return *this = Value(v); }
Value& Value::operator=(const char* v) { return *this = Value(v); }
Value& Value::operator=(const std::string& v) { return *this = Value(v); }
Value& Value::operator=(std::string&& v) { return *this = Value(std::move(v)); }
Value& Value::operator=(const ValueVector& v) { return *this = Value(v); }
Value& Value::operator=(ValueVector&& v) { return *this = Value(std::move(v)); }
Value& Value::operator=(const ValueMap& v) { return *this = Value(v); }
Value& Value::operator=(ValueMap&& v) { return *this = Value(std::move(v)); }
Value& Value::operator=(const ValueMapIntKey& v) { return *this = Value(v); }
Value& Value::operator=(ValueMapIntKey&& v) { return *this = Value(std::move(v)); }

// Used on a fresh object, so nothing is cleared first. Containers are duplicated with their
// elements, which copies nested values recursively.
void Value::copyFrom(const Value& other)
{
    _type = other._type;
    switch (other._type) {
    case Type::STRING: new (_field.strStorage) std::string(other.str()); break;
    case Type::VECTOR: _field.vectorVal = makeRecycled<ValueVector>(*other._field.vectorVal); break;
    case Type::MAP: _field.mapVal = makeRecycled<ValueMap>(*other._field.mapVal); break;
    case Type::INT_KEY_MAP: _field.intKeyMapVal = makeRecycled<ValueMapIntKey>(*other._field.intKeyMapVal); break;
    default: _field = other._field; break;
    }
}

// Leaves the value as NONE with nothing owned, so calling it again does no harm. The tag must
// still describe the old content when the switch runs, which is why it is reset last.
void Value::clear()
{
    switch (_type) {
    case Type::STRING: str().~basic_string(); break;
    case Type::VECTOR: dropRecycled(_field.vectorVal); break;
    case Type::MAP: dropRecycled(_field.mapVal); break;
    case Type::INT_KEY_MAP: dropRecycled(_field.intKeyMapVal); break;
    default: break;
    }
    _type = Type::NONE;
    _field.intVal = 0;
}

// Types must match before contents are compared, with no conversion: the int 1 equals neither the
// unsigned 1 nor the double 1.0. Floating-point values are compared exactly.
bool Value::operator==(const Value& other) const
{
    // Besides saving a deep comparison, this makes a value holding NaN equal to itself, though not
    // to a copy of itself.
    if (this == &other) return true;
    if (_type != other._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BYTE: return _field.byteVal == other._field.byteVal;
    case Type::INTEGER: return _field.intVal == other._field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal == other._field.unsignedVal;
    case Type::FLOAT: return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
    case Type::STRING: return str() == other.str();
    case Type::VECTOR: return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP: return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP: return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

// Numbers wider than a byte keep their low eight bits: the int 300 gives 44, and so do the float
// 300.7 and the string "300". Floats are clamped to the int range before that cut.
unsigned char Value::asByte() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return static_cast<unsigned char>(_field.intVal);
    case Type::UNSIGNED: return static_cast<unsigned char>(_field.unsignedVal);
    case Type::FLOAT: return static_cast<unsigned char>(truncateToInt(_field.floatVal));
    case Type::DOUBLE: return static_cast<unsigned char>(truncateToInt(_field.doubleVal));
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::STRING: return static_cast<unsigned char>(std::atoi(str().c_str()));
    default: return 0;
    }
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return static_cast<int>(_field.unsignedVal);
    case Type::FLOAT: return truncateToInt(_field.floatVal);
    case Type::DOUBLE: return truncateToInt(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    // Parsing stops at the first character that does not fit, so "12px" gives 12 and text without
    // a leading number gives 0.
    case Type::STRING: return std::atoi(str().c_str());
    default: return 0;
    }
}

unsigned int Value::asUnsignedInt() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return static_cast<unsigned int>(_field.intVal);
    case Type::UNSIGNED: return _field.unsignedVal;
    case Type::FLOAT: return truncateToUnsigned(_field.floatVal);
    case Type::DOUBLE: return truncateToUnsigned(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1u : 0u;
    // strtoul accepts a minus sign and wraps, so "-1" gives 4294967295, the same result as the int
    // -1.
    case Type::STRING: return static_cast<unsigned int>(std::strtoul(str().c_str(), nullptr, 10));
    default: return 0;
    }
}

// Integers beyond 2^24 may lose their last digits, as 16777217 becomes 16777216.
float Value::asFloat() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return static_cast<float>(_field.intVal);
    case Type::UNSIGNED: return static_cast<float>(_field.unsignedVal);
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING: return static_cast<float>(utils::atof(str().c_str()));
    default: return 0.0f;
    }
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal;
    case Type::INTEGER: return _field.intVal;
    case Type::UNSIGNED: return _field.unsignedVal;
    // Widening is exact and keeps the float's own rounding: 0.1f reads as about 0.1000000015,
    // while the string "0.1" gives the double nearest to 0.1.
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING: return utils::atof(str().c_str());
    default: return 0.0;
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BYTE: return _field.byteVal != 0;
    case Type::INTEGER: return _field.intVal != 0;
    case Type::UNSIGNED: return _field.unsignedVal != 0;
    case Type::FLOAT: return _field.floatVal != 0.0f;
    case Type::DOUBLE: return _field.doubleVal != 0.0;
    case Type::BOOLEAN: return _field.boolVal;
    // Just these two exact spellings are false; an empty string, "False" and "0.0" all count as
    // true.
    case Type::STRING: return !(str() == "0" || str() == "false");
    default: return false;
    }
}

std::string Value::asString() const
{
    // Large enough for the longest result: the greatest double has 309 digits before the point,
    // plus a sign, the point and 16 decimals.
    char buffer[512];
    switch (_type) {
    // The byte becomes a character, not a number: 65 gives "A", which asInt() on the resulting
    // string would read as 0.
    case Type::BYTE: return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER: std::snprintf(buffer, sizeof(buffer), "%d", _field.intVal); return buffer;
    case Type::UNSIGNED: std::snprintf(buffer, sizeof(buffer), "%u", _field.unsignedVal); return buffer;
    case Type::FLOAT: std::snprintf(buffer, sizeof(buffer), "%.7f", _field.floatVal); return buffer;
    // Reading this text back through utils::atof keeps just seven of the decimals, so a double
    // does not survive the round trip in full.
    case Type::DOUBLE: std::snprintf(buffer, sizeof(buffer), "%.16f", _field.doubleVal); return buffer;
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    case Type::STRING: return str();
    default: return std::string();
    }
}

namespace {
// Shared results for the const accessors, which return references and so need an object that
// outlives the call.
const ValueVector emptyVector;
const ValueMap emptyMap;
const ValueMapIntKey emptyIntKeyMap;
} // namespace

// Makes the value a vector if it is not one, discarding what it held. Overload resolution picks
// this version for any non-const Value, so even a mere read erases an int or a map; read through a
// const reference to avoid that.
ValueVector& Value::asValueVector()
{
    if (_type != Type::VECTOR) reset(Type::VECTOR);
    return *_field.vectorVal;
}

// Leaves a value of another type untouched and answers the shared empty vector.
const ValueVector& Value::asValueVector() const
{
    return _type == Type::VECTOR ? *_field.vectorVal : emptyVector;
}

ValueMap& Value::asValueMap()
{
    if (_type != Type::MAP) reset(Type::MAP);
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_field.mapVal : emptyMap; }

ValueMapIntKey& Value::asIntKeyMap()
{
    if (_type != Type::INT_KEY_MAP) reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : emptyIntKeyMap;
}

// Drops the old content first, then builds an empty one, so the pointer or string the accessors
// hand out is valid as soon as this returns.
void Value::reset(Type type)
{
    clear();
    _type = type;
    switch (type) {
    case Type::STRING: new (_field.strStorage) std::string(); break;
    case Type::VECTOR: _field.vectorVal = makeRecycled<ValueVector>(); break;
    case Type::MAP: _field.mapVal = makeRecycled<ValueMap>(); break;
    case Type::INT_KEY_MAP: _field.intKeyMapVal = makeRecycled<ValueMapIntKey>(); break;
    default: _field.intVal = 0; break;
    }
}

namespace {
// The caller has already indented the spot where the value starts, so this indents just the items
// and the closing bracket. At depth 1 items get four spaces and the bracket two, lining it up with
// the line that opened it.
void describe(const Value& value, std::ostringstream& out, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    switch (value.getType()) {
    case Value::Type::VECTOR:
        out << "[\n";
        for (const Value& item : value.asValueVector()) {
            out << indent << "  ";
            describe(item, out, depth + 1);
            out << "\n";
        }
        out << indent << "]";
        break;
    case Value::Type::MAP:
        out << "{\n";
        // Entries appear in the map's iteration order, which is not sorted by key, so equal maps
        // can give different text.
        for (const auto& entry : value.asValueMap()) {
            out << indent << "  " << entry.first << ": ";
            describe(entry.second, out, depth + 1);
            out << "\n";
        }
        out << indent << "}";
        break;
    case Value::Type::INT_KEY_MAP:
        out << "{\n";
        for (const auto& entry : value.asIntKeyMap()) {
            out << indent << "  " << entry.first << ": ";
            describe(entry.second, out, depth + 1);
            out << "\n";
        }
        out << indent << "}";
        break;
    // Strings are written without quotes or escapes, and a NONE value writes nothing.
    default: out << value.asString(); break;
    }
}
} // namespace

std::string Value::getDescription() const
{
    std::ostringstream out;
    describe(*this, out, 0);
    return out.str();
}

} // namespace fw
