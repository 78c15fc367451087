// The saved KeyValueStore: rows of the save database's kv table. Every Set is
// its own committed write (survives a crash of the app from the moment it
// returns), except inside a Transaction, whose writes commit together when it
// ends; reads go to the database, so there is no cache to fall out of step.
#pragma once

#include "platform/storage/KeyValueStore.h"

namespace up {

class SaveDatabase;

class SqliteKeyValueStore : public KeyValueStore {
public:
    // `db` must outlive the store.
    explicit SqliteKeyValueStore(SaveDatabase& db) : db_(db) {}

    int GetInt(const std::string& key, int defaultValue) override;
    float GetFloat(const std::string& key, float defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;

protected:
    void BeginGroup() override;
    void CommitGroup() override;

private:
    SaveDatabase& db_;
    bool transactionOpen_ = false;
};

}  // namespace up
