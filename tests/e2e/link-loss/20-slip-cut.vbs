' A slip whose link drops after its first line: the host is told of the fault, and the slip stays
' open on the register.
Plan 2

LinkUp
Connect
WriteFaultsIn folder, "down printNonFiscalText 1 Нет связи с ККТ"
res = d.PrintText(Array("Слип первый" & vbCrLf & "Строка вторая"), outData, 0)
Check res = False, "the slip fails with the link: " & Show(outData)
Done
