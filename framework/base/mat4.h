// Mat4: a 4x4 float matrix stored column-major (m[column * 4 + row]; the translation sits in
// m[12], m[13], m[14]). Points are column vectors: a transform applied after `a` is `b * a`.
// Angles are radians, counter-clockwise about the axis, as in the usual right-handed maths.
#pragma once

#include "framework/base/vec3.h"

#include <cmath>
#include <cstring>

namespace fw {

// The static create functions overwrite a caller's matrix with one basic transform; translate,
// scale and rotateZ build such a matrix and multiply it onto this one from the right. Matrix
// products go through the static multiply, which works in a local buffer, so operands and result
// may be one object. The transform methods read the array directly, and the w they pass decides
// whether the translation takes part. inverse and determinant share one private routine that
// yields adjugate and determinant together.
class Mat4
{
public:
    // Must stay a true array: sizeof(m) gives the memset, memcpy and memcmp calls their length,
    // and would shrink to a pointer's size if this became a pointer.
    float m[16];

    // The identity matrix.
    Mat4() { setIdentity(); }
    // Elements given row by row, as they read on paper.
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
         float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    {
        set(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
    }
    // Sixteen floats in column-major order.
    explicit Mat4(const float* columnMajor) { std::memcpy(m, columnMajor, sizeof(m)); }

    // Only declared here, because Mat4 is still an incomplete type inside its own body; the
    // definitions follow the class.
    static const Mat4 IDENTITY;
    static const Mat4 ZERO;

    // Arguments in reading order land transposed in memory: m12 (row 0, column 1) goes to m[1 * 4
    // + 0] = m[4].
    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
             float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    {
        m[0] = m11, m[4] = m12, m[8] = m13, m[12] = m14;
        m[1] = m21, m[5] = m22, m[9] = m23, m[13] = m24;
        m[2] = m31, m[6] = m32, m[10] = m33, m[14] = m34;
        m[3] = m41, m[7] = m42, m[11] = m43, m[15] = m44;
    }
    void setIdentity()
    {
        std::memset(m, 0, sizeof(m));
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    void setZero() { std::memset(m, 0, sizeof(m)); }
    // An exact test with no tolerance. Even createRotationZ(0) fails it, because -sin(0) stores
    // -0.0f in m[4].
    bool isIdentity() const { return *this == IDENTITY; }

    static void createTranslation(float x, float y, float z, Mat4* dst)
    {
        dst->setIdentity();
        dst->m[12] = x;
        dst->m[13] = y;
        dst->m[14] = z;
    }
    static void createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }
    static void createScale(float x, float y, float z, Mat4* dst)
    {
        dst->setIdentity();
        dst->m[0] = x;
        dst->m[5] = y;
        dst->m[10] = z;
    }
    static void createScale(const Vec3& s, Mat4* dst) { createScale(s.x, s.y, s.z, dst); }
    // Counter-clockwise rotation about +z.
    static void createRotationZ(float angle, Mat4* dst)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        dst->setIdentity();
        // Column 0 is where +x goes and column 1 where +y goes. At a quarter turn c is about 0 and
        // s is 1, so (1, 0, 0) becomes (0, 1, 0).
        dst->m[0] = c;
        dst->m[1] = s;
        dst->m[4] = -s;
        dst->m[5] = c;
    }
    static void createRotationX(float angle, Mat4* dst)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        dst->setIdentity();
        dst->m[5] = c;
        dst->m[6] = s;
        dst->m[9] = -s;
        dst->m[10] = c;
    }
    static void createRotationY(float angle, Mat4* dst)
    {
        const float c = std::cos(angle), s = std::sin(angle);
        dst->setIdentity();
        // The minus sign sits below the diagonal here, unlike in the X and Z rotations, because a
        // positive turn about y carries +z towards +x.
        dst->m[0] = c;
        dst->m[2] = -s;
        dst->m[8] = s;
        dst->m[10] = c;
    }
    // Rotation about an arbitrary axis (normalised here).
    static void createRotation(const Vec3& axis, float angle, Mat4* dst)
    {
        // The terms below hold for a unit axis only; another length would distort the result as
        // well as turn it. For the axis (0, 0, 1) they reduce to the matrix of createRotationZ.
        const Vec3 a = axis.getNormalized();
        const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
        dst->set(t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y, 0.0f, //
                 t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x, 0.0f, //
                 t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c, 0.0f, //
                 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // Orthographic projection of the box [left,right] x [bottom,top] x [-zNear,-zFar] onto [-1,1]^3.
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                            float zFar, Mat4* dst)
    {
        dst->setZero();
        // Each axis is scaled to a length of 2 and then shifted to centre on 0. With left = 0 and
        // right = 800, m[0] is 0.0025 and m[12] is -1, so x = 800 gives 2 - 1 = 1. The two bounds
        // of an axis must differ, since their difference is a divisor.
        dst->m[0] = 2.0f / (right - left);
        dst->m[5] = 2.0f / (top - bottom);
        // With zFar above zNear the factor is negative, which turns z round. For zNear = 1 and
        // zFar = 3, m[10] is -1 and m[14] is -2, so z = -1 gives -1 and z = -3 gives 1.
        dst->m[10] = 2.0f / (zNear - zFar);
        dst->m[12] = (left + right) / (left - right);
        dst->m[13] = (top + bottom) / (bottom - top);
        dst->m[14] = (zNear + zFar) / (zNear - zFar);
        dst->m[15] = 1.0f;
    }
    // Orthographic projection centred on the origin.
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst)
    {
        createOrthographicOffCenter(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, zNear, zFar,
                                    dst);
    }

    // dst = a * b (b applies first). dst may alias a or b.
    static void multiply(const Mat4& a, const Mat4& b, Mat4* dst)
    {
        // Writing straight into dst would overwrite elements of an aliased a or b that later sums
        // still read.
        float r[16];
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                r[col * 4 + row] = a.m[row] * b.m[col * 4] + a.m[4 + row] * b.m[col * 4 + 1] +
                                   a.m[8 + row] * b.m[col * 4 + 2] + a.m[12 + row] * b.m[col * 4 + 3];
            }
        }
        std::memcpy(dst->m, r, sizeof(r));
    }
    // this = this * other.
    void multiply(const Mat4& other) { multiply(*this, other, this); }
    Mat4 operator*(const Mat4& other) const
    {
        Mat4 r;
        multiply(*this, other, &r);
        return r;
    }
    Mat4& operator*=(const Mat4& other)
    {
        multiply(other);
        return *this;
    }

    // Post-multiplies by a translation, scale or rotation: the new transform applies first.
    void translate(float x, float y, float z)
    {
        // On a matrix that scales by 2, translate(3, 0, 0) adds 6 to m[12], because the existing
        // scale acts on the new shift.
        Mat4 t;
        createTranslation(x, y, z, &t);
        multiply(t);
    }
    void scale(float x, float y, float z)
    {
        Mat4 s;
        createScale(x, y, z, &s);
        multiply(s);
    }
    void rotateZ(float angle)
    {
        Mat4 r;
        createRotationZ(angle, &r);
        multiply(r);
    }

    float determinant() const
    {
        // Needed only as scratch space; the adjugate is dropped.
        float inv[16];
        return cofactors(inv);
    }
    // Inverts in place; a singular matrix is left unchanged and false is returned.
    bool inverse()
    {
        float inv[16];
        const float det = cofactors(inv);
        // Catches determinants of zero or so small that 1 / det would approach the float limit. A
        // uniform scale of 0.001 has a determinant of 1e-9 and is still inverted. m is not written
        // before this test, so a failed call changes nothing.
        if (std::fabs(det) <= MATH_TOLERANCE) return false;
        const float scaleBy = 1.0f / det;
        for (int i = 0; i < 16; ++i)
            m[i] = inv[i] * scaleBy;
        return true;
    }
    // The inverse; a singular matrix comes back unchanged.
    Mat4 getInversed() const
    {
        Mat4 r(*this);
        r.inverse();
        return r;
    }
    void transpose()
    {
        // Reads come from a copy, since the loop visits both elements of each mirrored pair and
        // would otherwise read one it had already replaced.
        Mat4 t(*this);
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                m[col * 4 + row] = t.m[row * 4 + col];
    }
    Mat4 getTransposed() const
    {
        Mat4 r(*this);
        r.transpose();
        return r;
    }

    // Transforms a point (w = 1, no perspective divide).
    void transformPoint(Vec3* point) const { transformVector(point->x, point->y, point->z, 1.0f, point); }
    void transformPoint(const Vec3& point, Vec3* dst) const
    {
        transformVector(point.x, point.y, point.z, 1.0f, dst);
    }
    // Transforms a direction (w = 0: translation ignored).
    void transformVector(Vec3* vector) const
    {
        transformVector(vector->x, vector->y, vector->z, 0.0f, vector);
    }
    void transformVector(const Vec3& vector, Vec3* dst) const
    {
        transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
    }
    // Leaves out the bottom row, so the resulting w is lost; the Vec4 overloads keep it. The
    // components arrive by value, so dst may be the vector they came from.
    void transformVector(float x, float y, float z, float w, Vec3* dst) const
    {
        const float rx = x * m[0] + y * m[4] + z * m[8] + w * m[12];
        const float ry = x * m[1] + y * m[5] + z * m[9] + w * m[13];
        const float rz = x * m[2] + y * m[6] + z * m[10] + w * m[14];
        dst->set(rx, ry, rz);
    }
    void transformVector(Vec4* vector) const { transformVector(*vector, vector); }
    void transformVector(const Vec4& v, Vec4* dst) const
    {
        // Built completely before the store, because v and *dst are the same object in the
        // one-argument overload.
        const Vec4 r(v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
                     v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
                     v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
                     v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]);
        *dst = r;
    }
    Vec4 operator*(const Vec4& v) const
    {
        Vec4 r;
        transformVector(v, &r);
        return r;
    }

    // Compares bits, so 0.0f and -0.0f count as different.
    bool operator==(const Mat4& o) const { return std::memcmp(m, o.m, sizeof(m)) == 0; }
    bool operator!=(const Mat4& o) const { return !(*this == o); }

private:
    static constexpr float MATH_TOLERANCE = 2e-37f;

    // Fills inv with the adjugate (transposed cofactors) and returns the determinant.
    float cofactors(float* inv) const
    {
        // a0 to a5 are the 2x2 minors of columns 0 and 1, b0 to b5 those of columns 2 and 3.
        // Computing these twelve once serves all the cofactors and the determinant.
        const float a0 = m[0] * m[5] - m[1] * m[4];
        const float a1 = m[0] * m[6] - m[2] * m[4];
        const float a2 = m[0] * m[7] - m[3] * m[4];
        const float a3 = m[1] * m[6] - m[2] * m[5];
        const float a4 = m[1] * m[7] - m[3] * m[5];
        const float a5 = m[2] * m[7] - m[3] * m[6];
        const float b0 = m[8] * m[13] - m[9] * m[12];
        const float b1 = m[8] * m[14] - m[10] * m[12];
        const float b2 = m[8] * m[15] - m[11] * m[12];
        const float b3 = m[9] * m[14] - m[10] * m[13];
        const float b4 = m[9] * m[15] - m[11] * m[13];
        const float b5 = m[10] * m[15] - m[11] * m[14];
        inv[0] = m[5] * b5 - m[6] * b4 + m[7] * b3;
        inv[1] = -m[1] * b5 + m[2] * b4 - m[3] * b3;
        inv[2] = m[13] * a5 - m[14] * a4 + m[15] * a3;
        inv[3] = -m[9] * a5 + m[10] * a4 - m[11] * a3;
        inv[4] = -m[4] * b5 + m[6] * b2 - m[7] * b1;
        inv[5] = m[0] * b5 - m[2] * b2 + m[3] * b1;
        inv[6] = -m[12] * a5 + m[14] * a2 - m[15] * a1;
        inv[7] = m[8] * a5 - m[10] * a2 + m[11] * a1;
        inv[8] = m[4] * b4 - m[5] * b2 + m[7] * b0;
        inv[9] = -m[0] * b4 + m[1] * b2 - m[3] * b0;
        inv[10] = m[12] * a4 - m[13] * a2 + m[15] * a0;
        inv[11] = -m[8] * a4 + m[9] * a2 - m[11] * a0;
        inv[12] = -m[4] * b3 + m[5] * b1 - m[6] * b0;
        inv[13] = m[0] * b3 - m[1] * b1 + m[2] * b0;
        inv[14] = -m[12] * a3 + m[13] * a1 - m[14] * a0;
        inv[15] = m[8] * a3 - m[9] * a1 + m[10] * a0;
        // Each a is paired with the b of the two other rows: a0 (rows 0 and 1) with b5 (rows 2 and
        // 3). For the identity only those two are nonzero, giving 1.
        return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    }
};

// inline lets every source file that includes this header share one object. The default
// constructor supplies the identity values.
inline const Mat4 Mat4::IDENTITY;
inline const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

} // namespace fw
