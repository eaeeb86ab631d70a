#pragma once
// A machine for the registration checks: classes per view and files as a test lays them out.
#include <map>
#include <utility>

#include "doctor/uDoctorSystem.h"

namespace fr::doctor::test {

class FakeDoctorSystem : public TDoctorSystem {
public:
    bool twoViews = true;
    std::map<std::pair<TBitness, std::u16string>, TClassKeys> classes;
    std::map<std::u16string, TServerFile> files;

    bool HasTwoViews() override { return twoViews; }
    std::optional<TClassKeys> FindClass(TBitness view, const std::u16string& progId) override {
        const auto it = classes.find({view, progId});
        if (it == classes.end()) return std::nullopt;
        return it->second;
    }
    TServerFile LookAtFile(const std::u16string& fileName) override {
        const auto it = files.find(fileName);
        return it == files.end() ? TServerFile{} : it->second;
    }

    // A class registered in the view from the file, which is there and of the machine given.
    void Register(TBitness view, const std::u16string& progId, const std::u16string& clsid, const std::u16string& file,
                  platform::PeMachine machine) {
        classes[{view, progId}] = {clsid, file, u"Apartment"};
        TServerFile f;
        f.State = TServerFile::Read;
        f.Machine = machine;
        f.Version = {1, 0, 0, 1};
        files[file] = f;
    }
};

}  // namespace fr::doctor::test
