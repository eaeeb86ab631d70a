' A new process over the damaged journal: its frames that check still hold the lost sale, so the
' retry is not known yet while the register cannot be asked, and answered with its number, not
' printed, once it can.
Plan 5

Connect
WriteFaultsIn folder, "down SmenNum 1 Нет связи с ККТ"
res = d.PrintReceipt(Sale(Array("Масло")), outData, 0)
Check NotKnownYet(res, outData), "not known while the register cannot be asked: " & Show(outData)
LinkUp
res = d.PrintReceipt(Sale(Array("Масло")), outData, 0)
Check res = True, "the retry is answered: " & Show(outData)
Check outData(1) = Recall("maslo"), "with the lost receipt's number: " & Show(outData)
Check OnTape("Масло") = 1, "and not printed twice: " & OnTape("Масло")
Done
