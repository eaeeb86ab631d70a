' A sale whose answer is lost with the link, for the retry through a register that opens but does
' not tell its serial number.
Plan 2

LinkUp
Connect
Remember "ayran", LastReceipt() + 1
WriteFaultsIn folder, "down endFiscalReceipt 1 Нет связи с ККТ"
res = d.PrintReceipt(Sale(Array("Айран")), outData, 0)
Check NotKnownYet(res, outData), "the outcome is not known yet: " & Show(outData)
Done
