-- Nobody validates his own expense report, save the only admin of a firm that has no other: there
-- nobody else could ever validate it. Such a validation is written in the firm's journal.
create or replace function public.frais_valider(ids uuid[]) returns integer
language plpgsql security definer
set search_path = public
as $$
declare
  id_note uuid;
  n public.notes_frais;
  calcul jsonb;
  auteur text;
  depense uuid;
  seul_admin boolean;
  total integer := 0;
begin
  foreach id_note in array coalesce(ids, '{}') loop
    select * into n from public.notes_frais where id = id_note;
    seul_admin := n.id is not null and n.user_id = auth.uid() and public.est_admin(n.entreprise_id)
      and not exists (select 1 from public.membres m where m.entreprise_id = n.entreprise_id and m.role = 'admin' and m.user_id <> auth.uid());
    n := public.frais_note_a_traiter(id_note, '{envoyee}', seul_admin);
    if n.type = 'km' then
      calcul := public.frais_calcul_km(public.frais_cumul_km(n.entreprise_id, n.user_id, n.date, n.id),
        n.km * case when n.aller_retour then 2 else 1 end, n.cv, n.electrique);
      n.montant_ttc := (calcul ->> 'montant')::numeric;
      n.bareme := (calcul ->> 'libelle') || ' · ' || (n.km * case when n.aller_retour then 2 else 1 end) || ' km après '
        || (calcul ->> 'cumul_avant') || ' km dans l''année';
    end if;
    select coalesce(nullif(btrim(p.nom), ''), p.email, 'Sans nom') into auteur from public.profils p where p.id = n.user_id;
    insert into public.depenses (entreprise_id, date, libelle, categorie, montant_ttc, tva, fournisseur, note)
    values (n.entreprise_id, n.date,
      coalesce(nullif(btrim(n.motif), ''), case when n.type = 'km' then 'Trajet en voiture' else 'Note de frais' end),
      case when n.categorie = 'repas' then 'Repas'
           when n.categorie in ('transport', 'hebergement', 'carburant', 'peage', 'km') then 'Déplacements'
           when n.categorie = 'fournitures' then 'Produits / stock'
           else 'Autre' end,
      n.montant_ttc, n.tva, nullif(n.marchand, ''), 'Note de frais de ' || coalesce(auteur, 'Sans nom'))
    returning id into depense;
    update public.notes_frais
    set statut = 'validee', traitee_par = auth.uid(), traitee_le = now(), depense_id = depense,
        montant_ttc = n.montant_ttc, bareme = n.bareme, refus_motif = ''
    where id = n.id;
    if seul_admin then
      insert into public.journal (entreprise_id, action, cible)
      values (n.entreprise_id, 'a validé sa propre note de frais (seul admin)',
        coalesce(nullif(btrim(n.motif), ''), case when n.type = 'km' then 'Trajet en voiture' else 'Note de frais' end)
          || ' · ' || replace(to_char(n.montant_ttc, 'FM999999990.00'), '.', ',') || ' €');
    end if;
    total := total + 1;
  end loop;
  return total;
end
$$;
revoke execute on function public.frais_valider(uuid[]) from public, anon, authenticated;
grant execute on function public.frais_valider(uuid[]) to authenticated, service_role;
