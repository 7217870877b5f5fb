-- The sorting journal also keeps one entry per message that could not be sorted: "message" for a
-- message whose handling failed (its tries counted in `details`, a final "erreur" after the last)
-- and for a message the batch could not read at all.
alter table public.tri_mails_journal drop constraint tri_mails_journal_type_check;
alter table public.tri_mails_journal
  add constraint tri_mails_journal_type_check check (type in ('rdv', 'facture', 'annulation', 'message'));
