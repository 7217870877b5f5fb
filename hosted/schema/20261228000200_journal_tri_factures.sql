-- A sorting journal entry names the received invoice it filed; the invoice stays in the same firm
-- and its deletion (the undo, or the received invoices page) clears the link.
alter table public.tri_mails_journal
  add constraint tri_mails_journal_facture_fk
  foreign key (facture_id, entreprise_id) references public.factures_recues (id, entreprise_id)
  on delete set null (facture_id);
