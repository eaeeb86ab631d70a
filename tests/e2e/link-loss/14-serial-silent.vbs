' A new process while the register opens but does not answer its serial number: the retry is
' refused with the link's error and nothing is sent, through a Disable and Enable too; once the
' register answers, the retry is answered with its number and not printed again.
Plan 8

WriteFaultsIn folder, "fail SN * 1007 Нет ответа от ККТ"
Connect
res = d.PrintReceipt(Sale(Array("Айран")), outData, 0)
Check res = False And outData(0) = 1007, "the retry refused with the link's error: " & Show(outData)
Check OnTape("Айран") = 1, "nothing sent: " & OnTape("Айран")
res = d.Disable(Empty, outData, 0)
res = d.Enable(Empty, outData, 0)
Check res = True, "Enable again while it is silent: " & Show(outData)
res = d.PrintReceipt(Sale(Array("Айран")), outData, 0)
Check res = False And outData(0) = 1007, "refused again: " & Show(outData)
LinkUp
res = d.PrintReceipt(Sale(Array("Айран")), outData, 0)
Check res = True, "the retry is answered once the register answers: " & Show(outData)
Check outData(1) = Recall("ayran"), "with the lost receipt's number: " & Show(outData)
Check OnTape("Айран") = 1, "and not printed twice: " & OnTape("Айран")
Done
