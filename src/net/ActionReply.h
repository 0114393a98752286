#pragma once
// Small reads shared by the request parsers: the reply's "i" block, id lists as JSON text
// and for log lines.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/Value.h"
#include "net/InfoSlot.h"
#include "net/JsonWriter.h"

class ActionReply {
public:
    // The reply's "i" object; none when it is absent or null. Any other value cannot be
    // applied and raises InvalidOperationException.
    static Value* info(Value& reply) { return objectOrNull(reply, "i"); }

    // The object under key; none when absent or null; raises for any other kind.
    static Value* objectOrNull(Value& dict, const std::string& key) { return blockOrNull(dict, key, false); }

    // The list under key; none when absent or null; raises for any other kind.
    static Value* listOrNull(Value& dict, const std::string& key) { return blockOrNull(dict, key, true); }

    // One initialised model per element of a reply list, each over its own copy of the
    // element. Built aside, so a bad element (not an object, or missing what the model
    // requires) raises before the caller replaces anything it holds.
    template <typename M>
    static ModelList<M> rows(const Value& list, const std::string& key, std::shared_ptr<Value> M::*source = &M::dataDict) {
        ModelList<M> out;
        out.reserve(list.size());
        for (const auto& element : list) {
            if (!element.is_object())
                throw InvalidOperationException("an entry of \"" + key + "\" is not an object but " + element.type_name());
            out.push_back(row<M>(element, source));
        }
        return out;
    }
    template <typename M>
    static std::shared_ptr<M> row(const Value& element, std::shared_ptr<Value> M::*source = &M::dataDict) {
        auto model = std::make_shared<M>();
        (*model).*source = std::make_shared<Value>(element);
        model->init(true);
        return model;
    }

    // "[5,9]"
    static std::string idListJson(const std::vector<int32_t>& ids) {
        Value list = Value::array();
        for (int32_t id : ids) list.push_back(id);
        return JsonWriter::Serialize(list);
    }
    // "5,9"
    static std::string joined(const std::vector<int32_t>& ids) {
        std::string out;
        for (size_t n = 0; n < ids.size(); ++n) {
            if (n) out += ',';
            out += std::to_string(ids[n]);
        }
        return out;
    }

private:
    static Value* blockOrNull(Value& dict, const std::string& key, bool list) {
        if (!dict.is_object()) return nullptr;
        auto it = dict.find(key);
        if (it == dict.end() || it->is_null()) return nullptr;
        if (list ? !it->is_array() : !it->is_object())
            throw InvalidOperationException("the reply's \"" + key + "\" is not " + (list ? "a list" : "an object"));
        return &*it;
    }
};
