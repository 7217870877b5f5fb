-- The address a user asked to change to, kept until it is confirmed (as the hosted auth keeps it):
-- until then the account keeps its old address and that address's confirmation.
alter table auth.users add column if not exists email_change text;
alter table auth.users add column if not exists email_change_sent_at timestamptz;
