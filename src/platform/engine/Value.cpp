/*
 * Holds one value of changing type in a variant and converts it on reading. Scalars and text lie
 * directly in the variant, while vectors and maps sit behind unique_ptr, so copying and comparing
 * treat containers separately. getType() is the variant's index, which ties the order of Type to
 * the order of Data's alternatives. Numeric reads mostly meet in asDouble() and are then clamped
 * to the narrower type.
 */
#include "platform/engine/Value.h"

#include "platform/engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {
namespace {

// Handed out by reference when a value holds no such container, so the caller's reference does not
// depend on that value's lifetime.
const ValueVector emptyVector;
const ValueMap emptyMap;

// Converting an out-of-range double to int is undefined, so the ends saturate: 3e9 gives
// 2147483647. NaN gives 0, and a fraction is cut towards zero, -2.7 to -2.
int clampToInt(double number) {
    if (std::isnan(number))
        return 0;
    if (number >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

// A finite number beyond float's range is undefined to convert, so it saturates.
float clampToFloat(double number) {
    constexpr double largest = std::numeric_limits<float>::max();
    // Infinities and NaN skip the clamp because float can represent them; 1e300 becomes the
    // largest float and -1e300 its negative.
    if (std::isfinite(number) && std::abs(number) > largest)
        return static_cast<float>(std::copysign(largest, number));
    return static_cast<float>(number);
}

template <class Number> std::string shortestText(Number number) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

} // namespace

Value::Value(ValueVector value) : data_(std::make_unique<ValueVector>(std::move(value))) {}
Value::Value(ValueMap value) : data_(std::make_unique<ValueMap>(std::move(value))) {}

Value::Value(const Value& other) {
    *this = other;
}

// Containers are copied deeply. Each case finishes its copy before data_ lets go of the old
// content, so a value may be assigned from an element of its own container.
Value& Value::operator=(const Value& other) {
    if (this == &other)
        return *this;
    switch (other.getType()) {
    case Type::VECTOR:
        data_ = std::make_unique<ValueVector>(other.asValueVector());
        break;
    case Type::MAP:
        data_ = std::make_unique<ValueMap>(other.asValueMap());
        break;
    default:
        data_ = std::visit(
            [](const auto& held) -> Data {
                using Held = std::decay_t<decltype(held)>;
                // The unique_ptr alternatives cannot be copied and were handled by the cases
                // above; this branch lets the visitor compile for them.
                if constexpr (std::is_copy_constructible_v<Held>)
                    return held;
                else
                    return std::monostate{};
            },
            other.data_);
    }
    return *this;
}

Value::~Value() = default;

bool Value::asBool() const {
    switch (getType()) {
    case Type::BOOLEAN:
        return std::get<bool>(data_);
    case Type::INTEGER:
        return std::get<int>(data_) != 0;
    case Type::FLOAT:
        return std::get<float>(data_) != 0;
    case Type::DOUBLE:
        return std::get<double>(data_) != 0;
    case Type::STRING: {
        const auto& text = std::get<std::string>(data_);
        // Only the exact lower-case word counts; other text is true when it parses to a non-zero
        // number, so "0.5" is true and "0" is false.
        return text == "true" || parseNumber<double>(text).value_or(0) != 0;
    }
    default:
        return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
    case Type::BOOLEAN:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::INTEGER:
        return std::get<int>(data_);
    case Type::STRING: {
        const auto& text = std::get<std::string>(data_);
        // Whole numbers beyond int saturate too: "3000000000" reads as 2147483647.
        if (auto whole = parseNumber<long long>(text))
            return clampToInt(static_cast<double>(*whole));
        return clampToInt(parseNumber<double>(text).value_or(0));
    }
    default:
        return clampToInt(asDouble());
    }
}

float Value::asFloat() const {
    return clampToFloat(asDouble());
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::BOOLEAN:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::INTEGER:
        return std::get<int>(data_);
    case Type::FLOAT:
        return std::get<float>(data_);
    case Type::DOUBLE:
        return std::get<double>(data_);
    case Type::STRING:
        return parseNumber<double>(std::get<std::string>(data_)).value_or(0);
    default:
        return 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::BOOLEAN:
        return std::get<bool>(data_) ? "true" : "false";
    case Type::INTEGER:
        return std::to_string(std::get<int>(data_));
    case Type::FLOAT:
        // Formatted as a float, not through asDouble(): 0.1f gives "0.1", while its widened double
        // would give "0.10000000149011612".
        return shortestText(std::get<float>(data_));
    case Type::DOUBLE:
        return shortestText(std::get<double>(data_));
    case Type::STRING:
        return std::get<std::string>(data_);
    default:
        return {};
    }
}

const ValueVector& Value::asValueVector() const {
    auto* held = std::get_if<std::unique_ptr<ValueVector>>(&data_);
    // The first dereference goes through get_if's pointer into the variant, the second through the
    // unique_ptr.
    return held ? **held : emptyVector;
}

const ValueMap& Value::asValueMap() const {
    auto* held = std::get_if<std::unique_ptr<ValueMap>>(&data_);
    return held ? **held : emptyMap;
}

// Types must match before contents are compared, so the int 1 and the double 1.0 are unequal.
bool Value::operator==(const Value& other) const {
    if (getType() != other.getType())
        return false;
    switch (getType()) {
    // Comparing data_ here would compare the pointers, and two vectors with equal elements would
    // differ.
    case Type::VECTOR:
        return asValueVector() == other.asValueVector();
    case Type::MAP:
        return asValueMap() == other.asValueMap();
    default:
        return data_ == other.data_;
    }
}

} // namespace engine
