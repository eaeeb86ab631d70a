' A new host, the link back: its sale ends the slip left open and prints; so does its X report after
' a slip whose end raised.
Plan 7

LinkUp
Connect
res = d.PrintReceipt(Sale(Array("Снежок")), outData, 0)
Check res = True, "the sale after a slip left open: " & Show(outData)
Check OnTape("Снежок") = 1, "printed once"
Check OnTape("Слип первый") = 1, "the slip ended with what it was sent"
WriteFaultsIn folder, "raise endNonFiscal 1 Сбой при завершении"
res = d.PrintText(Array("Слип второй"), outData, 0)
Check res = False, "the slip's end raised: " & Show(outData)
RemoveFaultsIn folder
res = d.PrintXReport(Array("Иванова"), outData, 0)
Check res = True, "the X report after it: " & Show(outData)
Check OnTape("Слип второй") = 1, "that slip ended too"
Done
