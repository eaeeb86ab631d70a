#pragma once
// The machine as it is: the registry's two views of the classes and the registered files.
#include "doctor/uDoctorSystem.h"

namespace fr::doctor {

class TWin32DoctorSystem : public TDoctorSystem {
public:
    bool HasTwoViews() override;
    std::optional<TClassKeys> FindClass(TBitness view, const std::u16string& progId) override;
    TServerFile LookAtFile(const std::u16string& fileName) override;
};

}  // namespace fr::doctor
