' A sale whose answer is lost, found done by a deposit after it: its record waits for the retry.
' The runner then moves the journal into the device's folder, to be carried from there.
Plan 3

LinkUp
Connect
Remember "pakhta", LastReceipt() + 1
WriteFaultsIn folder, "down endFiscalReceipt 1 Нет связи с ККТ"
res = d.PrintReceipt(Sale(Array("Пахта")), outData, 0)
Check NotKnownYet(res, outData), "the outcome is not known yet: " & Show(outData)
LinkUp
res = d.Encash(Array(1, 5), outData, 0)
Check res = True, "a deposit settles it: " & Show(outData)
Done
