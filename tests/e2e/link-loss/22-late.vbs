' A slow register: the end's answer is lost, and the register ends the receipt only ten calls later,
' refusing the cancel as busy meanwhile. The till hears 3011 and retries while it does: the retry
' is answered with the register's number, the receipt printed and paid once; the next sale prints.
Plan 6

LinkUp
Connect
Dim cashBefore, tries
cashBefore = Cash()
WriteFaultsIn folder, "late endFiscalReceipt 1 10"
res = d.PrintReceipt(Sale(Array("Ряженка-медленная")), outData, 0)
Check NotKnownYet(res, outData), "the outcome is not known yet: " & Show(outData)
tries = 0
Do While NotKnownYet(res, outData) And tries < 10
    tries = tries + 1
    res = d.PrintReceipt(Sale(Array("Ряженка-медленная")), outData, 0)
Loop
Dim answered, number
answered = Show(outData)
number = Empty
If res Then number = outData(1)
Check res = True And number = LastReceipt(), "answered with the register's number: " & answered
Check OnTape("Ряженка-медленная") = 1, "printed once: " & OnTape("Ряженка-медленная")
Check Cash() = cashBefore + 10, "paid once: " & Cash()
RemoveFaultsIn folder
res = d.PrintReceipt(Sale(Array("Ряженка-медленная")), outData, 0)
Check res = True And OnTape("Ряженка-медленная") = 2, "the next sale prints: " & Show(outData)
Done
