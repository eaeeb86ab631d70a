' A sale whose answer is lost with the link; the runner then cuts the journal in half, as a power
' cut may leave it.
Plan 2

LinkUp
Connect
Remember "maslo", LastReceipt() + 1
WriteFaultsIn folder, "down endFiscalReceipt 1 Нет связи с ККТ"
res = d.PrintReceipt(Sale(Array("Масло")), outData, 0)
Check NotKnownYet(res, outData), "the outcome is not known yet: " & Show(outData)
Done
