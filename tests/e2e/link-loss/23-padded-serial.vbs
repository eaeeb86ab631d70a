' A register that pads its serial number with blanks: it sells, and keeps its journal under the
' number itself.
Plan 3

LinkUp
Connect
res = d.PrintReceipt(Sale(Array("Ацидофилин")), outData, 0)
Check res = True, "the sale on a register with a padded number: " & Show(outData)
res = d.PrintZReport(Array("Иванова"), outData, 0)
Check res = True, "the Z report: " & Show(outData)
Done
