/*
 * Small value types whose operators return new values, except += which changes its left side. The
 * types lie below the scene and data code: the JSON codecs copy a plain float array straight over
 * the vectors, Quaternion, Color and Rect, so the fields of those must stay floats in this order
 * with nothing added. Equality compares fields exactly, with no tolerance. Quaternion's methods
 * assume unit length and do not renormalise.
 */
#pragma once
// Value types of the engine's geometry: vectors, rotations as quaternions, colours, rectangles.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2&) const = default;
  [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] Vector2 normalized() const {
    float l = length();
    // Lengths up to 1e-5 give the zero vector, which avoids dividing by zero, so callers cannot
    // count on a unit result; (3, 4) gives (0.6, 0.8).
    return l > 1e-5f ? Vector2{x / l, y / l} : Vector2{};
  }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  [[nodiscard]] constexpr Vector3 scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  [[nodiscard]] float length() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] constexpr Vector2 xy() const { return {x, y}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

// Unit quaternion (x, y, z, w); identity by default.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quaternion&) const = default;
  static constexpr Quaternion identity() { return {}; }
  // Rotation about z by `degrees` (the only axis a 2D game turns about).
  static Quaternion fromEulerDegrees(Vector3 e) {
    // Half a degree in radians, since a quaternion holds the sine and cosine of half the angle: 90
    // degrees about z gives z = w = 0.7071.
    constexpr float k = 3.14159265358979f / 360.0f;
    float cx = std::cos(e.x * k), sx = std::sin(e.x * k);
    float cy = std::cos(e.y * k), sy = std::sin(e.y * k);
    float cz = std::cos(e.z * k), sz = std::sin(e.z * k);
    // Applied z, then x, then y.
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
  }
  // The right operand turns first: (a * b).rotate(v) equals a.rotate(b.rotate(v)), so swapping
  // operands generally changes the result.
  constexpr Quaternion operator*(Quaternion b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // The conjugate, which equals the inverse only at unit length.
  [[nodiscard]] constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }
  [[nodiscard]] constexpr Vector3 rotate(Vector3 v) const {
    // v' = q v q^-1, expanded.
    float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    // With t = 2(q x v), this is v + w t + q x t, cheaper than two quaternion products. A quarter
    // turn about z takes (1, 0, 0) to t = (0, 1.414, 0) and then to (0, 1, 0).
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
  }
  // Angle about z in degrees, for 2D drawing.
  [[nodiscard]] float zDegrees() const {
    // The result lies within -180 to 180, so a rotation made from 270 degrees reads back as -90.
    return std::atan2(2 * (w * z + x * y), 1 - 2 * (y * y + z * z)) * 57.2957795f;
  }
};

// RGBA colour, each channel 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // Tints channel by channel, alpha included; white changes nothing and no result is clamped.
  [[nodiscard]] constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// RGBA colour of four bytes, each channel 0 to 255.
struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color32&) const = default;
};

// Axis-aligned rectangle: origin (x, y) and size (w, h).
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const Rect&) const = default;
  [[nodiscard]] constexpr bool contains(Vector2 p) const {
    // All four edges count as inside, so rectangles that share an edge both contain its points,
    // and one of zero size still contains its origin.
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
  }
};

}  // namespace engine
