-- Every reference from a firm's row to another firm table points into the same firm: the key carries
-- `entreprise_id` on both sides, so a row of another firm is refused exactly like an id that exists
-- nowhere, and the refusal tells nothing about other firms. Removing the row pointed at clears only
-- the reference column. Documents check their links the same way in `verifier_lien_facture`.
--
-- Assignees are members of the row's firm: someone who leaves the firm is unassigned from its rows.

alter table public.posts add constraint posts_id_entreprise unique (id, entreprise_id);
alter table public.pages add constraint pages_id_entreprise unique (id, entreprise_id);
alter table public.chat_messages add constraint chat_messages_id_entreprise unique (id, entreprise_id);
alter table public.codes_entreprise add constraint codes_entreprise_id_entreprise unique (id, entreprise_id);

alter table public.evenements
  drop constraint evenements_contact_id_fkey,
  drop constraint evenements_post_id_fkey,
  add constraint evenements_contact_dans_l_entreprise foreign key (contact_id, entreprise_id)
    references public.contacts (id, entreprise_id) on delete set null (contact_id),
  add constraint evenements_post_dans_l_entreprise foreign key (post_id, entreprise_id)
    references public.posts (id, entreprise_id) on delete set null (post_id);

alter table public.documents
  drop constraint documents_contact_id_fkey,
  add constraint documents_contact_dans_l_entreprise foreign key (contact_id, entreprise_id)
    references public.contacts (id, entreprise_id) on delete set null (contact_id);

alter table public.produits
  drop constraint produits_fournisseur_id_fkey,
  add constraint produits_fournisseur_dans_l_entreprise foreign key (fournisseur_id, entreprise_id)
    references public.contacts (id, entreprise_id) on delete set null (fournisseur_id);

alter table public.demandes_posts
  drop constraint demandes_posts_post_id_fkey,
  add constraint demandes_posts_post_dans_l_entreprise foreign key (post_id, entreprise_id)
    references public.posts (id, entreprise_id) on delete set null (post_id);

alter table public.chat_messages
  drop constraint chat_messages_reponse_a_fkey,
  add constraint chat_messages_reponse_dans_l_entreprise foreign key (reponse_a, entreprise_id)
    references public.chat_messages (id, entreprise_id) on delete set null (reponse_a);

alter table public.pages
  drop constraint pages_parent_id_fkey,
  add constraint pages_parent_dans_l_entreprise foreign key (parent_id, entreprise_id)
    references public.pages (id, entreprise_id) on delete cascade;

alter table public.demandes_adhesion
  drop constraint demandes_adhesion_code_id_fkey,
  add constraint demandes_adhesion_code_dans_l_entreprise foreign key (code_id, entreprise_id)
    references public.codes_entreprise (id, entreprise_id) on delete set null (code_id);

-- The membership key is checked before the profile key (keys are checked in the order they were
-- made), so that an id that is nobody's and a person outside the firm get the same refusal; the
-- profile key stays as the road from the row to the person's profile.
do $$
declare
  t text;
begin
  foreach t in array array['taches', 'posts', 'evenements'] loop
    execute format('alter table public.%I drop constraint %I', t, t || '_assigne_fkey');
    execute format(
      'alter table public.%I add constraint %I foreign key (entreprise_id, assigne)'
      ' references public.membres (entreprise_id, user_id) on delete set null (assigne)', t, t || '_assigne_membre');
    execute format(
      'alter table public.%I add constraint %I foreign key (assigne) references public.profils (id) on delete set null',
      t, t || '_assigne_fkey');
  end loop;
end
$$;
