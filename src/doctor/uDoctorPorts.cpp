/*
 * Runs the port picker's own listing and open check over the whole list, then turns the entries
 * into findings. In a remote desktop session it gives one summary naming the ports that opened.
 * Otherwise it gives one finding per port: free ports are OK and all others are warnings. When the
 * list is empty it gives one OK finding.
 */
#include "doctor/uDoctorPorts.h"

#include "automation/Text.h"
#include "ui/uPortList.h"

namespace fr::doctor {

TDoctorFindings CheckPorts(ui::TPortSources& sources, ui::TPortOpener& opener) {
    ui::TPortList list(sources, opener);
    list.CheckPorts();
    list.StopPortCheck();  // the whole list is tried
    TDoctorFindings findings;
    if (sources.IsRemoteSession()) {
        // The picker lists COM1 to COM256 there, whatever the computer has: only the ones that
        // open say anything.
        std::u16string open;
        for (const ui::TPortProp& e : list.Entries())
            if (e.PortState.load() == ui::TPortState::psFree) open += (open.empty() ? u"" : u", ") + e.PortName;
        findings.push_back({"ports", TDoctorLevel::dlOK,
                            u"Сеанс удалённого рабочего стола: окно настроек предлагает COM1–COM256; открываются " +
                                (open.empty() ? std::u16string(u"никакие") : open) + u".",
                            u""});
        return findings;
    }
    for (const ui::TPortProp& e : list.Entries()) {
        const std::u16string device = u"COM" + u16(std::to_string(e.PortNum));
        // The listing's name is shown in brackets after COMn only when it differs from COMn, e.g.
        // "COM3 (USB Serial)".
        const std::u16string shown = e.PortName == device ? device : device + u" (" + e.PortName + u")";
        if (e.PortState.load() == ui::TPortState::psFree)
            findings.push_back({"ports", TDoctorLevel::dlOK, u"Порт " + shown + u" свободен.", u""});
        else
            findings.push_back({"ports", TDoctorLevel::dlWarning,
                                u"Порт " + shown + u" не открывается: его держит другая программа, или устройства нет.",
                                u"если ККТ подключена к этому порту, закройте программу, которая его держит (другую "
                                u"кассовую программу, утилиту производителя, второй экземпляр 1С), и проверьте снова."});
    }
    // No entries in a local session means the machine has no serial ports to list, which is not a
    // fault.
    if (findings.empty())
        findings.push_back({"ports", TDoctorLevel::dlOK,
                            u"Последовательных (COM) портов на компьютере нет.",
                            u""});
    return findings;
}

}  // namespace fr::doctor
