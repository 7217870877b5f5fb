// Through the real client: a row keeps its firm, so another firm's change feed never receives it,
// and what a page sends as author or creation instant is replaced by the server's.
import type { RealtimePostgresChangesPayload } from "@supabase/supabase-js";
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN } from "../service-graine.ts";

const a = serviceAvecGraine();

type Changement = RealtimePostgresChangesPayload<Record<string, unknown>>;

async function attendre(condition: () => boolean, ms = 5000): Promise<void> {
  const fin = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > fin) throw new Error("l'événement attendu n'est pas arrivé");
    await new Promise((r) => setTimeout(r, 20));
  }
}

describe("where a row comes from", () => {
  it("an admin of two firms cannot move a task, and the other firm's feed never sees it", async () => {
    await a.service.sql("insert into public.membres (entreprise_id, user_id, role) values ($1, $2, 'admin')", [ATELIER, a.ids.camille]);
    const recus: Changement[] = [];
    const canal = a.ines
      .channel(`taches-atelier-deplacement`)
      .on(
        "postgres_changes" as never,
        { event: "*", schema: "public", table: "taches", filter: `entreprise_id=eq.${ATELIER}` } as never,
        (p: Changement) => recus.push(p),
      );
    await new Promise<void>((resoudre, rejeter) => {
      canal.subscribe((etat, err) => {
        if (etat === "SUBSCRIBED") resoudre();
        else if (etat === "CHANNEL_ERROR" || etat === "TIMED_OUT") rejeter(err ?? new Error(etat));
      });
    });
    const { data: tache } = await a.nora
      .from("taches")
      .insert({ entreprise_id: PELVARIN, titre: "Secret de Pelvarin" })
      .select("id")
      .single();
    const deplacement = await a.camille.from("taches").update({ entreprise_id: ATELIER }).eq("id", tache!.id).select("id");
    expect(deplacement.error?.message).toBe("L'entreprise et la date de création d'une ligne ne changent pas.");
    // A witness in the other firm: once it arrived, the moved row would have arrived before it.
    await a.ines.from("taches").insert({ entreprise_id: ATELIER, titre: "Témoin" });
    await attendre(() => recus.length >= 1);
    expect(recus.map((p) => (p.new as { titre?: string }).titre)).toEqual(["Témoin"]);
    const [reste] = await a.service.sql<{ entreprise_id: string }>("select entreprise_id::text from public.taches where id = $1", [
      tache!.id,
    ]);
    expect(reste.entreprise_id).toBe(PELVARIN);
    await a.ines.removeChannel(canal);
  });

  it("a message sent with another author and an old date is the caller's, now", async () => {
    const { data, error } = await a.nora
      .from("chat_messages")
      .insert({
        entreprise_id: PELVARIN,
        salon_id: "5a100000-0000-4000-8000-000000000001",
        texte: "Daté d'avant",
        auteur: a.ids.camille,
        created_at: "2001-01-01T00:00:00Z",
      })
      .select("auteur, created_at")
      .single();
    expect(error).toBeNull();
    expect(data!.auteur).toBe(a.ids.nora);
    expect(Math.abs(Date.parse(data!.created_at as string) - Date.now())).toBeLessThan(60_000);
  });

  it("a task handed to someone outside the firm is refused like one handed to nobody", async () => {
    const refus = async (assigne: string) =>
      (await a.nora.from("taches").insert({ entreprise_id: PELVARIN, titre: "À confier", assigne }).select("id")).error;
    const horsFirme = await refus(a.ids.ines);
    const personne = await refus("0bad0000-0000-4000-8000-000000000000");
    expect(horsFirme).not.toBeNull();
    expect({ ...horsFirme, details: horsFirme!.details?.replace(a.ids.ines, "…") }).toEqual({
      ...personne,
      details: personne!.details?.replace("0bad0000-0000-4000-8000-000000000000", "…"),
    });
  });
});
