mailer.log
bulletin.ans
