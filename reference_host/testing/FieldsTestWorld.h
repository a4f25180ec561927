#pragma once
// A small drawing for the field tests: one document with a window and a sheet, labels added on demand.
#include <string>

#include "RU380Labels/host/SmartText.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::fieldstest {

using namespace reference;

inline FieldState RealField(const std::string& id, const Variant& value, const std::string& format = "0.0",
                            const std::string& unitsFieldId = "") {
    FieldState f;
    f.id = id;
    f.name = id;
    f.dataType = host::datatype::Real;
    f.values["1"] = value;
    f.format = format;
    f.unitsFieldId = unitsFieldId;
    return f;
}

inline UnitsFieldState Units(const std::string& id, const std::string& units) {
    UnitsFieldState u;
    u.id = id;
    u.name = id;
    u.units = units;
    u.unitsList = units;
    return u;
}

struct World {
    explicit World(ReferenceHost& h) : host(h) {
        document = host.AddDocument("D1", "DOC-1");
        sheet = host.AddSheet(document, "Sheet 1");
        window = host.AddWindow(document, 0);
        host.RecordOf(document)->defaultCase = "1";
    }
    // A label with a real field and its units field; answers the two text boxes.
    std::pair<Ref<RefTextBox>, Ref<RefTextBox>> AddLabel(const std::string& name, const Variant& value,
                                                         const std::string& units = "bar") {
        auto label = host.AddLabel(sheet, name, "LBL-" + name);
        auto field = host.AddFieldTextBox(label, RealField("P", value, "0.0", "P_U"), {0, 0, 10, 4});
        auto unitsBox = host.AddUnitsTextBox(label, Units("P_U", units), {12, 0, 6, 4});
        field->text = "old";
        unitsBox->text = "old";
        return {field, unitsBox};
    }
    ReferenceHost& host;
    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefWindow> window;
};

}  // namespace ru380labels::fieldstest
