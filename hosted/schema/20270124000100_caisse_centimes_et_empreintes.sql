-- The register, exact to the cent and sealed over every stored column.
--
-- A ticket's VAT detail: each rate's share of the total is its lines' amount × total / subtotal,
-- multiplied before it is divided so that no rounded quotient moves a half cent; every rate but the
-- highest is taken to the cent, the highest gets what is left, so the shares always make the total.
-- The register screen computes the same figures before the ticket is recorded.
--
-- Fingerprints: a ticket sealed from now on carries `details.regle_empreinte` = 2 and its
-- fingerprint covers every stored column but the fingerprint itself, its creation instant included.
-- Tickets sealed before carry no mark: they keep the first rule (every column but the creation
-- instant), still verify, and are never sealed again.
--
-- Closures and the figures of the day in progress count every ticket in every breakdown: a ticket
-- whose payment mode is unknown counts under `autre`, one without a VAT detail counts its own amount
-- and VAT at the rate they make.

create or replace function public.caisse_detail_tva(montants jsonb, total numeric, sous numeric) returns jsonb
language sql immutable
as $$
  with parts as (
    select (m ->> 'taux')::numeric as taux, sum((m ->> 'montant')::numeric) as montant
    from jsonb_array_elements(montants) m
    group by 1
  ), parts_ttc as (
    select taux,
           case when sous = 0 then 0
                when taux = max(taux) over () then total - coalesce(sum(public.caisse_centime(montant * total / sous)) over () -
                  public.caisse_centime(montant * total / sous), 0)
                else public.caisse_centime(montant * total / sous) end as ttc
    from parts
  )
  select coalesce(jsonb_agg(jsonb_build_object('taux', taux, 'ht', ttc - tva, 'tva', tva, 'ttc', ttc) order by taux), '[]'::jsonb)
  from (select taux, ttc, public.caisse_centime(ttc * taux / (100 + taux)) as tva from parts_ttc) t
$$;

-- The second content rule: every stored column but the fingerprint, the creation instant included.
create function public.caisse_empreinte_ticket_complete(v public.ventes, precedente text) returns text
language sql immutable
as $$
  select public.caisse_hachage(precedente || '|' || jsonb_build_array(
    v.id, v.entreprise_id, v.source, to_char(v.date at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US'),
    v.libelle, v.brut, v.tva, v.frais, v.net, v.devise, v.details - 'empreinte',
    to_char(v.created_at at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US'))::text)
$$;

-- A ticket's fingerprint by the rule its mark names: the second one when marked 2, else the first.
create function public.caisse_empreinte_selon_regle(v public.ventes, precedente text) returns text
language sql immutable
as $$
  select case when v.details ->> 'regle_empreinte' = '2' then public.caisse_empreinte_ticket_complete(v, precedente)
              when v.details ? 'regle_empreinte' then null
              else public.caisse_empreinte_ticket(v, precedente) end
$$;

create or replace function public.caisse_chainer_ticket() returns trigger
language plpgsql security definer
set search_path = public
as $$
declare
  compteur public.caisse_compteurs;
begin
  if new.source <> 'caisse' then
    return new;
  end if;
  insert into public.caisse_compteurs (entreprise_id) values (new.entreprise_id) on conflict do nothing;
  select * into compteur from public.caisse_compteurs where entreprise_id = new.entreprise_id for update;
  new.details := coalesce(new.details, '{}'::jsonb) - 'empreinte'
    || jsonb_build_object('numero', compteur.dernier_numero + 1, 'regle_empreinte', 2);
  if new.libelle = '' then
    new.libelle := 'Ticket n° ' || lpad((compteur.dernier_numero + 1)::text, 6, '0');
  end if;
  new.details := new.details || jsonb_build_object('empreinte',
    public.caisse_empreinte_ticket_complete(new, compteur.derniere_empreinte));
  update public.caisse_compteurs
    set dernier_numero = dernier_numero + 1,
        derniere_empreinte = new.details ->> 'empreinte',
        total_perpetuel = total_perpetuel + new.brut
    where entreprise_id = new.entreprise_id;
  return new;
end
$$;

-- The figures of the register's tickets numbered after `depuis` up to `jusqua`: counts, amount per
-- payment mode, total and VAT per rate, each ticket counted in every one of them, and the cash.
create function public.caisse_figures(e uuid, depuis integer, jusqua integer) returns jsonb
language sql stable
set search_path = public
as $$
  with tickets as (
    select v.*, case when jsonb_typeof(v.details -> 'tva_detail') = 'array' then v.details -> 'tva_detail' else '[]'::jsonb end as detail
    from public.ventes v
    where v.entreprise_id = e and v.source = 'caisse' and (v.details ->> 'numero')::integer > depuis
      and (v.details ->> 'numero')::integer <= jusqua
  ), parts_tva as (
    select (t ->> 'taux')::numeric as taux, (t ->> 'ht')::numeric as ht, (t ->> 'tva')::numeric as tva
    from tickets, jsonb_array_elements(detail) t
    union all
    select case when brut - tva = 0 then 0 else round(tva * 100 / (brut - tva), 1) end, brut - tva, tva
    from tickets
    where jsonb_array_length(detail) = 0
  )
  select jsonb_build_object(
    'debut', (select min(date) from tickets),
    'premier_ticket', (select min((details ->> 'numero')::integer) from tickets),
    'dernier_ticket', (select max((details ->> 'numero')::integer) from tickets),
    'nb_tickets', (select count(*) from tickets where not details ? 'annule'),
    'nb_annulations', (select count(*) from tickets where details ? 'annule'),
    'par_mode', (select coalesce(jsonb_object_agg(m, s), '{}'::jsonb) from (
        select case when details ->> 'mode' in ('especes', 'carte', 'stripe') then details ->> 'mode' else 'autre' end as m,
               sum(brut) as s
        from tickets group by 1) pm),
    'total_ttc', (select coalesce(sum(brut), 0) from tickets),
    'tva_detail', (select coalesce(jsonb_agg(jsonb_build_object('taux', taux, 'ht', ht, 'tva', tva) order by taux), '[]'::jsonb)
        from (select taux, sum(ht) as ht, sum(tva) as tva from parts_tva group by 1) td),
    'especes', (select coalesce(sum(brut), 0) from tickets where details ->> 'mode' = 'especes'))
$$;

create or replace function public.caisse_cloturer(e uuid, fond numeric, compte numeric, fond_suivant numeric, note text)
returns jsonb
language plpgsql security definer
set search_path = public
as $$
declare
  precedente public.clotures_caisse;
  depuis integer;
  jusqua integer;
  fin timestamptz;
  figures jsonb;
  attendues numeric;
  cloture public.clotures_caisse;
begin
  perform public.exiger_droit(e, '{caisse}');
  if fond < 0 or compte < 0 or fond_suivant < 0 then
    raise exception 'Un montant d''espèces ne peut pas être négatif.' using errcode = '22023';
  end if;
  insert into public.caisse_compteurs (entreprise_id) values (e) on conflict do nothing;
  select dernier_numero into jusqua from public.caisse_compteurs where entreprise_id = e for update;
  fin := clock_timestamp();
  select * into precedente from public.clotures_caisse where entreprise_id = e and type = 'jour'
    order by numero desc limit 1;
  select coalesce(max(dernier_ticket), 0) into depuis from public.clotures_caisse where entreprise_id = e and type = 'jour';
  figures := public.caisse_figures(e, depuis, jusqua);
  attendues := public.caisse_centime(coalesce(fond, 0) + (figures ->> 'especes')::numeric);

  insert into public.clotures_caisse (entreprise_id, numero, type, periode, debut, fin, premier_ticket, dernier_ticket,
    nb_tickets, nb_annulations, par_mode, total_ttc, tva_detail, fond, especes_attendues, especes_comptees, ecart,
    fond_suivant, note, cree_par)
  values (e, 0, 'jour', to_char(fin at time zone 'Europe/Paris', 'YYYY-MM-DD'),
          coalesce(precedente.fin, (figures ->> 'debut')::timestamptz), fin,
          (figures ->> 'premier_ticket')::integer, (figures ->> 'dernier_ticket')::integer,
          (figures ->> 'nb_tickets')::integer, (figures ->> 'nb_annulations')::integer,
          figures -> 'par_mode', (figures ->> 'total_ttc')::numeric, figures -> 'tva_detail',
          public.caisse_centime(fond), attendues, public.caisse_centime(compte),
          public.caisse_centime(compte) - attendues, public.caisse_centime(fond_suivant),
          left(coalesce(btrim(note), ''), 500), auth.uid())
  returning * into cloture;
  perform public.caisse_cloturer_periodes(e);
  return to_jsonb(cloture) - 'ticket_chaine';
end
$$;

-- What the next day closure will count, as it stands: the figures of the tickets since the last day
-- closure, whatever their number, for the closure dialog and the closures' figures.
create function public.caisse_en_cours(e uuid) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  depuis integer;
  jusqua integer;
begin
  perform public.exiger_droit(e, '{caisse}');
  select coalesce(max(dernier_ticket), 0) into depuis from public.clotures_caisse where entreprise_id = e and type = 'jour';
  select coalesce(max(dernier_numero), 0) into jusqua from public.caisse_compteurs where entreprise_id = e;
  return public.caisse_figures(e, depuis, jusqua) - 'debut' - 'premier_ticket' - 'dernier_ticket';
end
$$;

create or replace function public.caisse_verifier(e uuid) returns jsonb
language plpgsql stable security definer
set search_path = public
as $$
declare
  compteur public.caisse_compteurs;
  v public.ventes;
  c public.clotures_caisse;
  attendu integer := 0;
  precedente text := '';
  numero integer;
  total numeric := 0;
  voulus jsonb;
  empreintes jsonb := '{}'::jsonb;
  nb_clotures integer := 0;
  precedente_z text := '';
  probleme text := null;
begin
  perform public.exiger_droit(e, '{caisse}');
  select * into compteur from public.caisse_compteurs where entreprise_id = e;
  -- Only the fingerprints of the tickets that a closure chains over are kept for the closures' pass.
  select coalesce(jsonb_object_agg(ticket_chaine::text, true), '{}'::jsonb) into voulus
    from public.clotures_caisse where entreprise_id = e;

  for v in
    select * from public.ventes where entreprise_id = e and source = 'caisse'
    order by (details ->> 'numero')::integer nulls first, date, id
  loop
    numero := (v.details ->> 'numero')::integer;
    attendu := attendu + 1;
    if numero is null then
      probleme := format('Un ticket sans numéro a été ajouté hors de la caisse (%s).', v.libelle);
    elsif numero < attendu then
      probleme := format('Le ticket n° %s apparaît deux fois.', lpad(numero::text, 6, '0'));
    elsif numero > attendu then
      probleme := format('Le ticket n° %s manque : il a été supprimé.', lpad(attendu::text, 6, '0'));
    elsif v.details ->> 'empreinte' is distinct from public.caisse_empreinte_selon_regle(v, precedente) then
      probleme := format('Le ticket n° %s a été modifié ou ajouté hors de la caisse : son empreinte ne correspond plus.',
        lpad(numero::text, 6, '0'));
    end if;
    exit when probleme is not null;
    precedente := v.details ->> 'empreinte';
    if voulus ? numero::text then
      empreintes := empreintes || jsonb_build_object(numero::text, precedente);
    end if;
    total := total + v.brut;
  end loop;

  if probleme is null and attendu > 0 and compteur is null then
    probleme := 'Le compteur de la caisse a disparu.';
  elsif probleme is null and coalesce(compteur.dernier_numero, 0) > attendu then
    probleme := format('Le ticket n° %s manque : il a été supprimé.', lpad((attendu + 1)::text, 6, '0'));
  elsif probleme is null and coalesce(compteur.dernier_numero, 0) < attendu then
    probleme := format('Le ticket n° %s a été ajouté hors de la caisse.', lpad(attendu::text, 6, '0'));
  elsif probleme is null and coalesce(compteur.derniere_empreinte, '') <> precedente then
    probleme := format('Le ticket n° %s ne correspond plus au compteur de la caisse.', lpad(attendu::text, 6, '0'));
  elsif probleme is null and coalesce(compteur.total_perpetuel, 0) <> total then
    probleme := 'Le total perpétuel ne correspond plus aux tickets.';
  end if;

  if probleme is null then
    for c in select * from public.clotures_caisse where entreprise_id = e order by numero loop
      nb_clotures := nb_clotures + 1;
      if c.numero > nb_clotures then
        probleme := format('La clôture Z%s manque : elle a été supprimée.', lpad(nb_clotures::text, 4, '0'));
      elsif c.ticket_chaine < 0 or c.ticket_chaine > attendu then
        probleme := format('La clôture Z%s a été modifiée : son empreinte ne correspond plus.', lpad(c.numero::text, 4, '0'));
      elsif c.empreinte is distinct from public.caisse_empreinte_cloture(c,
              coalesce(empreintes ->> c.ticket_chaine::text, ''), precedente_z) then
        probleme := format('La clôture Z%s a été modifiée : son empreinte ne correspond plus.', lpad(c.numero::text, 4, '0'));
      end if;
      exit when probleme is not null;
      precedente_z := c.empreinte;
    end loop;
  end if;
  if probleme is null and coalesce(compteur.dernier_z, 0) > nb_clotures then
    probleme := format('La clôture Z%s manque : elle a été supprimée.', lpad((nb_clotures + 1)::text, 4, '0'));
  elsif probleme is null and coalesce(compteur.dernier_z, 0) < nb_clotures then
    probleme := format('La clôture Z%s a été ajoutée hors de la caisse.', lpad(nb_clotures::text, 4, '0'));
  elsif probleme is null and coalesce(compteur.derniere_empreinte_z, '') <> precedente_z then
    probleme := format('La clôture Z%s ne correspond plus au compteur de la caisse.', lpad(nb_clotures::text, 4, '0'));
  end if;

  return jsonb_build_object('ok', probleme is null, 'tickets', attendu, 'clotures', nb_clotures,
                            'probleme', coalesce(probleme, ''));
end
$$;

revoke execute on function public.caisse_empreinte_ticket_complete(public.ventes, text),
  public.caisse_empreinte_selon_regle(public.ventes, text), public.caisse_figures(uuid, integer, integer),
  public.caisse_en_cours(uuid)
  from public, anon, authenticated, service_role;
grant execute on function public.caisse_en_cours(uuid) to authenticated, service_role;
