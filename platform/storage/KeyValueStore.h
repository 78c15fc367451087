// The saved game state: a persistent map from case-sensitive text keys to one
// of three value types. Every read passes a default, returned while the key
// has never been written; a key is read with the type it was written with.
#pragma once

#include <string>
#include <string_view>

namespace up {

// Type tag of a stored value. The numbers are the `type` column of the save
// database, so they never change.
enum class KeyValueType { Int = 0, Float = 1, Text = 2 };

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;

    // Each write replaces whatever the key held, whatever its type.
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // A scope whose writes reach the save together: all of them or, after a
    // crash before the scope ends, none. Scopes nest; the outermost one
    // commits. A null store makes it a no-op.
    class Transaction {
    public:
        explicit Transaction(KeyValueStore* store) : store_(store) {
            if (store_ && store_->depth_++ == 0) store_->BeginGroup();
        }
        ~Transaction() {
            if (store_ && --store_->depth_ == 0) store_->CommitGroup();
        }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        KeyValueStore* store_;
    };

protected:
    // Start and commit one group of writes (outermost Transaction only).
    virtual void BeginGroup() {}
    virtual void CommitGroup() {}
    bool InGroup() const { return depth_ > 0; }

    // Logs (once per key) that `key` holds a `stored` value but was read as
    // `asked`; the read then returns its default.
    static void ReportTypeMismatch(const std::string& key, KeyValueType stored, KeyValueType asked);

private:
    int depth_ = 0;
};

std::string_view KeyValueTypeName(KeyValueType type);

}  // namespace up
