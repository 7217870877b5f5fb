// Who may call each function of the public schema, under the hosted default privileges that grant
// every new function to the client roles: only the functions the pages call and the helpers of the
// row rules are open, each to its own callers; everything else is closed to every outside role.
import { test } from "node:test";
import assert from "node:assert/strict";
import { scenario, PELVARIN } from "./base-essai.mjs";

const SIGNE = ["authenticated", "service_role"];
const PERIODE = "uuid,timestamp with time zone,timestamp with time zone";

// Function → the roles that may call it. Any other function of the schema is callable by none.
const APPELABLES = {
  "creer_entreprise(text,text,jsonb)": SIGNE,
  "demander_adhesion(text)": SIGNE,
  "annuler_demande(uuid)": SIGNE,
  "creer_code(uuid,text,integer,integer)": SIGNE,
  "accepter_demande(uuid,text,jsonb)": SIGNE,
  "refuser_demande(uuid)": SIGNE,
  "retirer_membre(uuid,uuid)": SIGNE,
  "quitter_entreprise(uuid)": SIGNE,
  "chat_non_lus(uuid)": SIGNE,
  [`accueil_ca(${PERIODE})`]: SIGNE,
  [`accueil_ca_par_jour(${PERIODE})`]: SIGNE,
  [`argent_tableau(${PERIODE})`]: SIGNE,
  "argent_regler(uuid,jsonb)": SIGNE,
  "prochain_numero(uuid,text)": SIGNE,
  "caisse_encaisser(uuid,jsonb,jsonb,text,jsonb,numeric,text,text,text)": SIGNE,
  "caisse_annuler(uuid,text,text)": SIGNE,
  "caisse_cloturer(uuid,numeric,numeric,numeric,text)": SIGNE,
  "caisse_verifier(uuid)": SIGNE,
  "caisse_en_cours(uuid)": SIGNE,
  "recevoir_bon(uuid,jsonb,boolean,jsonb,text)": SIGNE,
  "achats_marges(uuid,date,date)": SIGNE,
  "sauvegarde_tables(uuid)": SIGNE,
  "sauvegarde_fichiers(uuid)": SIGNE,
  "sortir_stock_facture(uuid,uuid)": SIGNE,
  "preparer_finances(uuid)": SIGNE,
  "relance_prendre(uuid)": SIGNE,
  "relance_rendre(uuid)": SIGNE,
  "a_droit(uuid,text)": SIGNE,
  "changer_statut_recue(uuid,text,text,text,date)": SIGNE,
  "charges_fixes_echeances(uuid)": SIGNE,
  "demande_post_prendre(uuid)": SIGNE,
  "demandes_posts_echues(uuid)": SIGNE,
  "inviter(uuid,text,text)": SIGNE,
  "mes_invitations()": SIGNE,
  "accepter_invitation(uuid)": SIGNE,
  "refuser_invitation(uuid)": SIGNE,
  "rappels_prendre(uuid)": SIGNE,
  "rappels_rendre(uuid,uuid[])": SIGNE,
  // Run by the public pages as the service only.
  "rdv_repondre(text,text)": ["service_role"],
  "desinscrire_messages(text,boolean)": ["service_role"],
  "reservation_creneaux(uuid,integer,date)": ["service_role"],
  "reservation_reserver(text,uuid,timestamp with time zone,text,text,text,text)": ["service_role"],
  // Made for the finance page's preparation only: callable by none.
  "preparer_recurrentes(uuid)": [],
  "pointer(uuid,text,text)": SIGNE,
  "corriger_pointage(uuid,uuid,uuid,text,timestamp with time zone,text)": SIGNE,
  "annuler_absence(uuid)": SIGNE,
  "frais_apercu_km(uuid,date,numeric,integer,boolean,uuid)": SIGNE,
  "frais_valider(uuid[])": SIGNE,
  "frais_refuser(uuid,text)": SIGNE,
  "frais_rembourser(uuid[],date,text)": SIGNE,
  "frais_annuler(uuid)": SIGNE,
  "stats_reseaux(uuid,date,date,text)": SIGNE,
  "stats_ventes(uuid,date,date,text)": SIGNE,
  "stats_ventes_resume(uuid,date,date)": SIGNE,
  "stats_ventes_produits(uuid,date,date)": SIGNE,
  "stats_ventes_clients(uuid,date,date,integer)": SIGNE,
  "compta_bilan(uuid,date,date)": SIGNE,
  "compta_encaisse(uuid,date,date)": SIGNE,
  "compta_a_encaisser(uuid)": SIGNE,
  "compta_a_encaisser_resume(uuid,date,date,integer)": SIGNE,
  "compta_rapports_mois(uuid,date,date)": SIGNE,
  "compta_rapport(uuid,date)": SIGNE,
  "accueil_depenses(uuid,date,date)": SIGNE,
  "accueil_a_encaisser(uuid,date)": SIGNE,
  "accueil_clients(uuid,timestamp with time zone,timestamp with time zone)": SIGNE,
  "contacts_etiquettes(uuid)": SIGNE,
  "contacts_chiffres(uuid,timestamp with time zone,timestamp with time zone[])": SIGNE,
  // Read through the customers list's view by its reader.
  "texte_cherche(text)": SIGNE,
  "recherche_contact(text,text,text,text,text,text,text[])": SIGNE,
  "client_depuis(jsonb,timestamp with time zone)": SIGNE,
  "montant_json(text)": SIGNE,
  // The catalogue's figures, and what its list's view computes for its reader.
  "produits_chiffres(uuid)": SIGNE,
  "nombre_lu(text)": SIGNE,
  "recherche_produit(text,text,text,text)": SIGNE,
  "produit_stock_bas(text,numeric,numeric)": SIGNE,
  "produit_epuise(text,boolean,numeric)": SIGNE,
  "jour_utc(timestamp with time zone)": SIGNE,
  "articles_vente(text,jsonb,numeric)": SIGNE,
  "ventes_article_30j(uuid,boolean,text)": SIGNE,
  // The invoice and quote lists' figures, and what their list's view computes for its reader.
  "compta_documents_chiffres(uuid,date,date,boolean)": SIGNE,
  "recherche_document(text,text,text,text)": SIGNE,
  "jour_paris()": SIGNE,
  "statut_effectif(text,text,date)": SIGNE,
  // Triggers keeping a task's assignees to members of its firm: callable by none.
  "taches_assignes_coherents()": [],
  "retirer_des_taches()": [],
  // Row rules of the tables and of the file storage.
  "est_membre(uuid)": SIGNE,
  "est_admin(uuid)": SIGNE,
  "a_un_droit(uuid,text[])": SIGNE,
  "voit_profil(uuid)": SIGNE,
  "entreprises_permises(text[])": SIGNE,
  "entreprises_administrees()": SIGNE,
  "entreprises_valideur()": SIGNE,
  "profils_visibles()": SIGNE,
  "membre_du_dossier(text)": SIGNE,
  "droit_sur_dossier(text,text[])": SIGNE,
  "est_photo_produit(text)": SIGNE,
  "extension_image(text)": SIGNE,
  "fichier_signature_supprimable(text)": SIGNE,
  "rangement_permis(text)": SIGNE,
  "dossier_reserve(text)": SIGNE,
  "dossier_equipe(text)": SIGNE,
  "est_valideur(uuid)": SIGNE,
  "frais_dossier_lisible(text)": SIGNE,
  "frais_dossier_ecrivable(text)": SIGNE,
  "entreprises_du_compte_seul(uuid)": ["service_role"],
  "supprimer_entreprises_du_compte(uuid)": ["service_role"],
  "est_logo(text)": SIGNE,
  "logo_recevable(text,jsonb)": SIGNE,
  "logo_modifiable(text)": SIGNE,
};

test("every function of the public schema is callable by exactly the roles listed for it", async () => {
  const [r] = await scenario([
    {
      qui: "proprietaire",
      sql: `
    select regexp_replace(p.oid::regprocedure::text, '^public\\.', '') as fonction,
           array_remove(array[
             case when has_function_privilege('anon', p.oid, 'execute') then 'anon' end,
             case when has_function_privilege('authenticated', p.oid, 'execute') then 'authenticated' end,
             case when has_function_privilege('service_role', p.oid, 'execute') then 'service_role' end
           ], null) as roles
    from pg_proc p
    where p.pronamespace = 'public'::regnamespace
      and not exists (
        select 1 from pg_depend d where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e')
    order by 1`,
    },
  ]);
  assert.ok(!r.erreur, r.erreur);
  const trouvees = Object.fromEntries(r.lignes.map(({ fonction, roles }) => [fonction, roles]));
  for (const fonction of Object.keys(APPELABLES)) assert.ok(fonction in trouvees, `${fonction} is missing`);
  for (const [fonction, roles] of Object.entries(trouvees)) {
    assert.deepEqual(roles, APPELABLES[fonction] ?? [], `${fonction} : callable by ${roles.join(", ") || "nobody"}`);
  }
});

test("the document numbering helpers answer neither the publishable key nor another firm", async () => {
  const appels = [
    `public.numero_libre('${PELVARIN}', 'facture', 2026)`,
    `public.prefixe_document('${PELVARIN}', 'devis', 2026)`,
    `public.prochain_numero('${PELVARIN}', 'facture')`,
  ];
  for (const qui of ["anon", "ines"]) {
    for (const appel of appels) {
      const [r] = await scenario([{ qui, sql: `select ${appel} as n` }]);
      assert.equal(r.code, "42501", `${qui}, ${appel} : ${JSON.stringify(r)}`);
    }
  }
  const [r] = await scenario([{ qui: "camille", sql: `select public.prochain_numero('${PELVARIN}', 'facture') as n` }]);
  assert.match(r.lignes?.[0]?.n ?? "", /^F\d{4}-\d{3,}$/, JSON.stringify(r));
});
