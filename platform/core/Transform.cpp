/*
 * Keeps each local pose relative to its parent and derives world values from it on demand. Setters
 * store a local value and call MarkDirty, which flags the whole subtree; the next
 * localToWorldMatrix call rebuilds the matrix, going up through flagged ancestors first. World
 * setters convert into the parent's space and then take the same path. Every link is held twice,
 * in parent_ and in the parent's children_, and both must change together.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/GameObject.h"

namespace up {

namespace {
Vector3 QuatToEulerDegrees(const Quaternion& q) {
    // Inverse of EulerDegrees (y * x * z order).
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.8 degrees of x = ±90, y and z turn about the same axis and cannot be told
    // apart, so z becomes 0 and y takes the whole turn.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vector3 d = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}
}  // namespace

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return int(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // The index counts the list without this transform: moving A to 1 in A, B, C gives B, A, C,
    // and 10 puts it last.
    index = std::clamp(index, 0, int(c.size()));
    c.insert(c.begin() + index, this);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // An empty path returns this transform, ".." at a root gives null, and the first child with a
    // matching name wins, active or not.
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        if (part == ".") next = cur;
        else if (part == "..") next = cur->parent_;
        else
            for (Transform* c : cur->children_)
                if (c->gameObject().name == part) { next = c; break; }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make MarkDirty and the walks up parent_ run without end.
    UPSHIFT_ASSERT(!newParent || !newParent->IsChildOf(this), "a transform cannot be parented under its own subtree");
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // Read before the links change, because these getters go through the old parent.
    if (worldPositionStays) { wp = position(); wr = rotation(); ws = lossyScale(); }
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // Divides by the parent's size and puts its sign back: world 2 under a parent of -4 gives
        // -0.5. The floor avoids dividing by 0, and the tiny offset makes a parent axis of 0 count
        // as positive.
        localScale_ = ws / glm::max(glm::abs(ps), Vector3(1e-6f)) * glm::sign(ps + Vector3(1e-12f));
        SetPositionAndRotation(wp, wr);
    }
    MarkDirty();
    gameObject().OnParentChanged();
}

void Transform::MarkDirty() {
    dirty_ = true;
    ++version_;
    // Goes down even through children that are already dirty, since version_ must rise on each
    // change.
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) { localPosition_ = p; MarkDirty(); }
void Transform::SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); MarkDirty(); }
void Transform::SetLocalScale(const Vector3& s) { localScale_ = s; MarkDirty(); }
Vector3 Transform::localEulerAngles() const { return QuatToEulerDegrees(localRotation_); }

const Matrix4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(Matrix4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    // Multiplies rotations up the chain instead of reading the matrix, whose axes also carry
    // scale.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1)) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}

Vector3 Transform::eulerAngles() const { return QuatToEulerDegrees(rotation()); }

void Transform::Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees)); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(worldToLocalMatrix() * Vector4(p, 1)); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

}  // namespace up
